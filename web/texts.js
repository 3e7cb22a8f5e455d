// The page's own texts in English and Japanese. Reports and the core's
// messages are never translated.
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
    converting: 'Converting…',
    lines_converted: (lines, others) =>
      `${lines} ${lines === 1 ? 'line' : 'lines'} converted` +
      (others ? `; ${others} ${others === 1 ? 'line is' : 'lines are'} not an exposure (left out of the summary's exposures, the light curve and the AAVSO report)` : ''),
    std_first: 'std report, first lines',
    vsnet_first: 'vsnet report, first lines',
    summary: 'Summary',
    light_curve: 'Light curve',
    light_curve_of: (name) => `Light curve of ${name}`,
    curve_show: (kilobytes) => `Show the light curve (${kilobytes} kB, slow to draw)`,
    download: (name) => `Download ${name}`,
    not_converted: 'Not converted:',
    reference_refused: 'the reference magnitude was refused',
    aavso_refused: 'an AAVSO report text was refused',
    cannot_start: 'This browser cannot run the converter:',
    reports_lost: 'The converter started afresh after a fault: convert again to download these reports.',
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
    converting: '変換中…',
    lines_converted: (lines, others) =>
      `${lines} 行を変換しました` +
      (others ? `。そのうち ${others} 行は露出ではありません (要約の露出、光度曲線、AAVSO 報告から除きました)` : ''),
    std_first: 'std 報告 (最初の行)',
    vsnet_first: 'vsnet 報告 (最初の行)',
    summary: '要約',
    light_curve: '光度曲線',
    light_curve_of: (name) => `${name} の光度曲線`,
    curve_show: (kilobytes) => `光度曲線を表示 (${kilobytes} kB、描画に時間がかかります)`,
    download: (name) => `${name} をダウンロード`,
    not_converted: '変換できませんでした:',
    reference_refused: '基準星の等級が受け付けられませんでした',
    aavso_refused: 'AAVSO 報告の文字列が受け付けられませんでした',
    cannot_start: 'このブラウザーでは変換器を動かせません:',
    reports_lost: '不具合のため変換器が再起動しました。これらの報告をダウンロードするには、もう一度変換してください。',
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
