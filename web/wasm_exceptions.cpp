// C++ exceptions for the page's WebAssembly build: the throw, catch and
// personality routines that the page's objects call.
//
// It stays here because no Debian package ships a wasm32 exception runtime:
// Debian's wasm32 libc++abi is built without exceptions (its libc++abi.a
// holds only cxa_noexception), and there is no wasm32 libunwind.
//
// The compiler's WebAssembly exception handling (-fwasm-exceptions) throws
// a pointer to the exception's header with the C++ tag; each catch site
// stores its landing-pad index and its exception table in
// __wasm_lpad_context and asks _Unwind_CallPersonality which of its
// clauses, if any, takes the exception. Nothing here rethrows (`throw;`) or
// copies an exception out of its handler: the page's code does neither.
// One thread, one stack of caught exceptions.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace __cxxabiv1 {

// The base of libc++abi's type_info classes, as its private header declares
// it: can_catch says whether a handler of this type takes an object of
// `thrown` type, and adjusts the object's address to the handler's type.
class __shim_type_info : public std::type_info {
public:
    ~__shim_type_info() override;
    virtual void noop1() const;
    virtual void noop2() const;
    virtual bool can_catch(const __shim_type_info* thrown,
                           void*& adjusted) const = 0;
};

}  // namespace __cxxabiv1

namespace {

// What this runtime keeps before a thrown object; its address is what is
// thrown.
struct exception_header {
    const std::type_info* type;
    void* (*destructor)(void*);  // WebAssembly destructors return `this`
    void* adjusted;          // the object as the chosen handler sees it
    exception_header* next;  // the exception caught before this one
};

// Thrown objects start on the largest alignment any type needs.
constexpr std::size_t object_alignment = 16;
constexpr std::size_t header_size =
    (sizeof(exception_header) + object_alignment - 1) / object_alignment *
    object_alignment;

exception_header* caught = nullptr;  // the stack of caught exceptions

exception_header* header_of_object(void* object) {
    return reinterpret_cast<exception_header*>(static_cast<char*>(object) -
                                               header_size);
}

void* object_of_header(exception_header* header) {
    return reinterpret_cast<char*>(header) + header_size;
}

// Reads a LEB128 number at `p`, moving past it; `is_signed` extends the
// sign of its last byte.
std::uintptr_t leb128_read(const std::uint8_t*& p, bool is_signed) {
    std::uintptr_t value = 0;
    unsigned shift = 0;
    std::uint8_t byte;
    do {
        byte = *p++;
        value |= std::uintptr_t(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    if (is_signed && shift < 8 * sizeof(value) && (byte & 0x40))
        value |= ~std::uintptr_t(0) << shift;
    return value;
}

std::uintptr_t uleb128_read(const std::uint8_t*& p) { return leb128_read(p, false); }

std::intptr_t sleb128_read(const std::uint8_t*& p) {
    return static_cast<std::intptr_t>(leb128_read(p, true));
}

// DWARF pointer encodings of the exception table: clang writes the type
// table of wasm32 as absolute 4-byte addresses.
constexpr std::uint8_t encoding_omit = 0xff;
constexpr std::uint8_t encoding_absptr = 0x00;

// Returns the handler type at 1-based `index` of the type table that ends
// at `types`, or nullptr for catch (...).
const __cxxabiv1::__shim_type_info* type_get(const std::uint8_t* types,
                                             std::uint8_t encoding,
                                             std::intptr_t index) {
    // Any other encoding (relative, indirect, other sizes) is a table this
    // compiler does not write for wasm32.
    if (types == nullptr || encoding != encoding_absptr) std::abort();
    std::uint32_t address;
    std::memcpy(&address, types - 4 * index, sizeof address);
    return reinterpret_cast<const __cxxabiv1::__shim_type_info*>(
        static_cast<std::uintptr_t>(address));
}

}  // namespace

// The tag of a thrown C++ exception, whose value is its header.
__asm__(".globl __cpp_exception\n.tagtype __cpp_exception i32\n__cpp_exception:\n");

extern "C" {

// Shared by the compiled catch sites and the personality routine.
struct landing_pad_context {
    std::uintptr_t lpad_index;
    std::uintptr_t lsda;
    std::uintptr_t selector;
};
thread_local landing_pad_context __wasm_lpad_context;

void* __cxa_allocate_exception(std::size_t size) noexcept {
    void* memory = std::aligned_alloc(
        object_alignment,
        (header_size + size + object_alignment - 1) / object_alignment *
            object_alignment);
    if (!memory) std::terminate();
    std::memset(memory, 0, header_size);
    return static_cast<char*>(memory) + header_size;
}

void __cxa_free_exception(void* object) noexcept {
    std::free(header_of_object(object));
}

[[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                              void* (*destructor)(void*)) {
    exception_header* header = header_of_object(object);
    header->type = type;
    header->destructor = destructor;
    header->adjusted = object;
    __builtin_wasm_throw(0, header);
}

void* __cxa_begin_catch(void* thrown) noexcept {
    auto* header = static_cast<exception_header*>(thrown);
    header->next = caught;
    caught = header;
    return header->adjusted;
}

void __cxa_end_catch() {
    exception_header* header = caught;
    if (header == nullptr) return;
    caught = header->next;
    if (header->destructor) header->destructor(object_of_header(header));
    std::free(header);
}

// Finds the clause of the catch site in __wasm_lpad_context that takes the
// exception: sets its selector (the clause's type index, 0 for none) and
// returns 6 (handler found) or 8 (go on unwinding).
int _Unwind_CallPersonality(void* thrown) {
    constexpr int handler_found = 6, continue_unwind = 8;
    landing_pad_context& context = __wasm_lpad_context;
    context.selector = 0;
    auto* header = static_cast<exception_header*>(thrown);
    const auto* table = reinterpret_cast<const std::uint8_t*>(context.lsda);
    if (table == nullptr) return continue_unwind;

    const std::uint8_t landing_start_encoding = *table++;
    if (landing_start_encoding != encoding_omit) std::abort();
    const std::uint8_t type_encoding = *table++;
    const std::uint8_t* types = nullptr;
    if (type_encoding != encoding_omit) {
        const std::uintptr_t offset = uleb128_read(table);
        types = table + offset;
    }
    ++table;  // the call-site encoding: entries are ULEB128 here
    const std::uintptr_t sites_length = uleb128_read(table);
    const std::uint8_t* site = table;
    const std::uint8_t* actions = table + sites_length;

    // The call-site table holds one entry per landing pad, in index order.
    std::uintptr_t action_entry = 0;
    for (std::uintptr_t i = 0;; ++i) {
        if (site >= actions) return continue_unwind;
        uleb128_read(site);  // the landing pad
        action_entry = uleb128_read(site);
        if (i == context.lpad_index) break;
    }
    if (action_entry == 0) return continue_unwind;  // only a cleanup

    const std::uint8_t* action = actions + (action_entry - 1);
    for (;;) {
        const std::intptr_t type_index = sleb128_read(action);
        if (type_index > 0) {
            const __cxxabiv1::__shim_type_info* handler_type =
                type_get(types, type_encoding, type_index);
            void* adjusted = object_of_header(header);
            if (handler_type == nullptr ||
                handler_type->can_catch(
                    static_cast<const __cxxabiv1::__shim_type_info*>(
                        header->type),
                    adjusted)) {
                header->adjusted = adjusted;
                context.selector = static_cast<std::uintptr_t>(type_index);
                return handler_found;
            }
        } else if (type_index < 0) {
            // A dynamic throw() list on a function: C++20 code has none.
            std::terminate();
        }
        const std::uint8_t* next = action;
        const std::intptr_t offset = sleb128_read(next);
        if (offset == 0) return continue_unwind;
        action += offset;
    }
}

}  // extern "C"
