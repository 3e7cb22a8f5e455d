// The page's own texts in English and Japanese. Reports and the core's
// messages are never translated.

// Returns `bytes` in MiB, as the page words a memory's size.
function mebibytes(bytes, format) {
  return format.format(Math.ceil(bytes / (1 << 20)));
}
'use strict';

const page_texts = {
  en: {
    title: 'lumdat to std',
    intro: 'Converts photometry result files to std and vsnet reports. The files never leave this computer.',
    values: 'Values',
    reference_star: 'Reference star',
    comparison_star: 'Comparison star',
    check_star: 'Check star',
    reference_magnitude: 'Reference magnitude',
    star_name: 'Star name',
    colour_code: 'Colour code',
    observer_code: 'Observer code',
    aavso_report: 'AAVSO report',
    aavso_make: 'Also make an AAVSO Extended Format report',
    aavso_observer: 'AAVSO observer code',
    aavso_star: 'AAVSO star name',
    aavso_needed: 'required',
    comparison_label: 'Comparison star label',
    check_label: 'Check star label',
    chart: 'Chart',
    inputs: 'Input files',
    drop_hint: 'Pick one or more files, or drop them here. Each converts at once.',
    pick_files: 'Choose files…',
    convert_again: 'Convert again with these values',
    download_all: 'Download all (.zip)',
    offline: 'Works offline from this one file: nothing is uploaded.',
    utc_offset: 'UTC offset of the input',
    utc_offset_note: 'Times in the input files are local time at this offset from UT (+09:00 is Japan\'s).',
    star_position: 'Star\'s position (J2000)',
    star_position_note: 'For BJD_TDB and HJD in the summary and an HJD date in the AAVSO report; remembered for each star name. Hours:minutes:seconds and degrees:minutes:seconds, or decimal degrees.',
    right_ascension: 'Right ascension',
    declination: 'Declination',
    aavso_date: 'Date',
    aavso_jd: 'JD',
    aavso_hjd: 'HJD (needs the star\'s position)',
    aavso_merr: 'MERR',
    aavso_merr_na: 'na',
    aavso_merr_check: 'The night\'s standard deviation of check − comparison',
    zip_preparing: 'Preparing the zip…',
    about: 'About',
    about_erfa: 'The heliocentric and barycentric dates are computed with ERFA (Essential Routines for Fundamental Astronomy), derived from the IAU\'s SOFA library, under this licence:',
    values_refused: 'a value was refused (told at its box)',
    out_of_memory: (name, { memory, most, wanted }, format) =>
      `${name}: not enough memory: the converter needed ${mebibytes(wanted, format)} MiB more, and its memory (${mebibytes(memory, format)} MiB now) grows to ${mebibytes(most, format)} MiB at most. The other files are not affected.`,
    converting: 'Converting…',
    lines_converted: (lines, others, format) =>
      `${format.format(lines)} ${lines === 1 ? 'line' : 'lines'} converted` +
      (others ? `; ${format.format(others)} ${others === 1 ? 'line is' : 'lines are'} not an exposure (left out of the summary's exposures, the light curve and the AAVSO report)` : ''),
    std_first: 'std report, first lines',
    vsnet_first: 'vsnet report, first lines',
    summary: 'Summary',
    light_curve: 'Light curve',
    light_curve_of: (name) => `Light curve of ${name}`,
    curve_show: (kilobytes) => `Show the light curve (${kilobytes} kB, slow to draw)`,
    download: (name) => `Download ${name}`,
    not_converted: 'Not converted:',
    cannot_start: 'This browser cannot run the converter:',
  },
  ja: {
    title: 'lumdat to std',
    intro: '測光結果のファイルを std 形式と vsnet 形式の報告に変換します。ファイルはこのコンピューターの外に出ません。',
    values: '設定値',
    reference_star: '基準星',
    comparison_star: '比較星',
    check_star: 'チェック星',
    reference_magnitude: '基準星の等級',
    star_name: '星名',
    colour_code: '色コード',
    observer_code: '観測者コード',
    aavso_report: 'AAVSO 報告',
    aavso_make: 'AAVSO 拡張形式の報告も作る',
    aavso_observer: 'AAVSO 観測者コード',
    aavso_star: 'AAVSO 星名',
    aavso_needed: '必須',
    comparison_label: '比較星のラベル',
    check_label: 'チェック星のラベル',
    chart: '星図',
    inputs: '入力ファイル',
    drop_hint: 'ファイルを一つ以上選ぶか、ここにドロップしてください。すぐに変換します。',
    pick_files: 'ファイルを選ぶ…',
    convert_again: 'この設定値でもう一度変換',
    download_all: 'すべてをダウンロード (.zip)',
    offline: 'この一つのファイルだけでオフラインで動きます。何もアップロードしません。',
    utc_offset: '入力の UTC オフセット',
    utc_offset_note: '入力ファイルの時刻は、UT からこのオフセットの地方時です (+09:00 は日本時間)。',
    star_position: '星の位置 (J2000)',
    star_position_note: '要約の BJD_TDB と HJD、AAVSO 報告の HJD の日付に使います。星名ごとに覚えます。時:分:秒と度:分:秒、または十進の度。',
    right_ascension: '赤経',
    declination: '赤緯',
    aavso_date: '日付',
    aavso_jd: 'JD',
    aavso_hjd: 'HJD (星の位置が必要)',
    aavso_merr: 'MERR',
    aavso_merr_na: 'na',
    aavso_merr_check: 'その夜のチェック星 − 比較星の標準偏差',
    zip_preparing: 'zip を準備しています…',
    about: 'このページについて',
    about_erfa: '日心と太陽系重心の日付は、IAU の SOFA ライブラリーに基づく ERFA (Essential Routines for Fundamental Astronomy) で計算します。その使用許諾:',
    values_refused: '受け付けられない値があります (各欄に表示)',
    out_of_memory: (name, { memory, most, wanted }, format) =>
      `${name}: メモリーが足りません: 変換器はさらに ${mebibytes(wanted, format)} MiB 必要でしたが、そのメモリー (現在 ${mebibytes(memory, format)} MiB) は最大 ${mebibytes(most, format)} MiB までです。他のファイルには影響しません。`,
    converting: '変換中…',
    lines_converted: (lines, others, format) =>
      `${format.format(lines)} 行を変換しました` +
      (others ? `。そのうち ${format.format(others)} 行は露出ではありません (要約の露出、光度曲線、AAVSO 報告から除きました)` : ''),
    std_first: 'std 報告 (最初の行)',
    vsnet_first: 'vsnet 報告 (最初の行)',
    summary: '要約',
    light_curve: '光度曲線',
    light_curve_of: (name) => `${name} の光度曲線`,
    curve_show: (kilobytes) => `光度曲線を表示 (${kilobytes} kB、描画に時間がかかります)`,
    download: (name) => `${name} をダウンロード`,
    not_converted: '変換できませんでした:',
    cannot_start: 'このブラウザーでは変換器を動かせません:',
  },
};

// Returns the texts for the browser's language: Japanese when it asks for
// Japanese first, else English.
function page_texts_choose(languages) {
  for (const language of languages) {
    const base = language.toLowerCase().split('-')[0];
    if (base === 'ja') return { language: 'ja', texts: page_texts.ja };
    if (base === 'en') break;
  }
  return { language: 'en', texts: page_texts.en };
}
