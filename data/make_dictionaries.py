#!/usr/bin/env python3
"""Generates the three reading dictionaries (code page 932, CR LF line ends):

  tankan95.txt   kanji SP JIS-code SP distinguishing-reading SP plain-reading
  kigou95_a.txt  character TAB phonetic TAB reading TAB case TAB class   (double-byte characters)
  kigou95_b.txt  the same for the single-byte characters

Sources: KANJIDIC and EDICT from the Debian packages "kanjidic" and "edict" (EDRDG, CC BY-SA 3.0)
for the kanji; the tables in this file (our own writing) for everything else. Run:

  apt-get install kanjidic edict
  python3 data/make_dictionaries.py [--kanjidic FILE] [--edict FILE] [--out DIR]

The output depends only on the input files, so a run on the same package versions gives the same bytes.
"""
import argparse
import os
import unicodedata

# Character classes of the reading dictionaries.
KANJI, HIRAGANA, KATAKANA, LATIN, GREEK, CYRILLIC, DIGIT, ROMAN = 1, 2, 3, 4, 5, 6, 7, 8
FULL_ONLY, BRACKET, PUNCT, BOX, SYMBOL, SPACE = 9, 10, 11, 12, 13, 14
CAPITAL, SMALL = 1, 2

# Katakana readings of the Latin letters and the international phonetic alphabet.
LATIN_NAMES = ("エー ビー シー ディー イー エフ ジー エイチ アイ ジェー ケー エル エム エヌ オー ピー "
               "キュー アール エス ティー ユー ブイ ダブリュー エックス ワイ ゼット").split()
LATIN_PHONETIC = ("アルファ ブラボー チャーリー デルタ エコー フォックストロット ゴルフ ホテル インディア "
                  "ジュリエット キロ リマ マイク ノベンバー オスカー パパ ケベック ロメオ シエラ タンゴ "
                  "ユニフォーム ビクター ウイスキー エックスレイ ヤンキー ズールー").split()
DIGIT_NAMES = "ゼロ イチ ニ サン ヨン ゴ ロク ナナ ハチ キュー".split()
DIGIT_PHONETIC = "スージノゼロ スージノイチ スージノニ スージノサン スージノヨン スージノゴ スージノロク スージノナナ スージノハチ スージノキュー".split()
GREEK_NAMES = ("アルファ ベータ ガンマ デルタ イプシロン ゼータ イータ シータ イオタ カッパ ラムダ ミュー "
               "ニュー クシー オミクロン パイ ロー シグマ タウ ウプシロン ファイ カイ プサイ オメガ").split()
CYRILLIC_NAMES = ("ア ベー ヴェー ゲー デー イェー ヨー ジェー ゼー イー イークラートカヤ カー エリ エム "
                  "エヌ オー ペー エール エス テー ウー エフ ハー ツェー チェー シャー シシャー "
                  "コーイズナーク ウイ ミャーフキーズナーク エー ユー ヤー").split()
# The Japanese telephone alphabet for kana (the word, then "ノ", then the kana).
KANA_PHONETIC = {
    "ア": "アサヒ", "イ": "イロハ", "ウ": "ウエノ", "エ": "エイゴ", "オ": "オーサカ",
    "カ": "カワセ", "キ": "キッテ", "ク": "クラブ", "ケ": "ケシキ", "コ": "コドモ",
    "サ": "サクラ", "シ": "シンブン", "ス": "スズメ", "セ": "セカイ", "ソ": "ソロバン",
    "タ": "タバコ", "チ": "チドリ", "ツ": "ツルカメ", "テ": "テガミ", "ト": "トーキョー",
    "ナ": "ナゴヤ", "ニ": "ニッポン", "ヌ": "ヌマヅ", "ネ": "ネズミ", "ノ": "ノハラ",
    "ハ": "ハガキ", "ヒ": "ヒコーキ", "フ": "フジサン", "ヘ": "ヘーワ", "ホ": "ホケン",
    "マ": "マッチ", "ミ": "ミカサ", "ム": "ムセン", "メ": "メージ", "モ": "モミジ",
    "ヤ": "ヤマト", "ユ": "ユミヤ", "ヨ": "ヨシノ",
    "ラ": "ラジオ", "リ": "リンゴ", "ル": "ルスイ", "レ": "レンゲ", "ロ": "ローマ",
    "ワ": "ワラビ", "ヰ": "イド", "ヱ": "カギノアル", "ヲ": "オワリ", "ン": "オシマイ",
}
# Spoken forms of kana that would otherwise sound alike.
KANA_SOUND = {"ヲ": "オ", "ヰ": "イ", "ヱ": "エ", "ヅ": "ズ", "ヂ": "ジ", "ヴ": "ブ", "ヵ": "カ", "ヶ": "ケ", "ヮ": "ワ"}
SMALL_KANA = set("ァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎｧｨｩｪｫｯｬｭｮ")

# Names of the symbols; class BRACKET, PUNCT or SYMBOL where a half-width twin exists, else FULL_ONLY.
SYMBOLS = {
    " ": ("スペース", SPACE), "　": ("スペース", SPACE),
    "!": ("ビックリマーク", PUNCT), "\"": ("ダブルクォーテーション", SYMBOL), "#": ("シャープ", SYMBOL),
    "$": ("ドル", SYMBOL), "%": ("パーセント", SYMBOL), "&": ("アンド", SYMBOL),
    "'": ("シングルクォーテーション", SYMBOL), "(": ("ヒラキマルカッコ", BRACKET), ")": ("トジマルカッコ", BRACKET),
    "*": ("アスタリスク", SYMBOL), "+": ("プラス", SYMBOL), ",": ("カンマ", PUNCT), "-": ("マイナス", SYMBOL),
    ".": ("ピリオド", PUNCT), "/": ("スラッシュ", SYMBOL), ":": ("コロン", PUNCT), ";": ("セミコロン", PUNCT),
    "<": ("ショーナリ", BRACKET), "=": ("イコール", SYMBOL), ">": ("ダイナリ", BRACKET), "?": ("ハテナ", PUNCT),
    "@": ("アットマーク", SYMBOL), "[": ("ヒラキカクカッコ", BRACKET), "\\": ("バックスラッシュ", SYMBOL),
    "]": ("トジカクカッコ", BRACKET), "^": ("キャレット", SYMBOL), "_": ("アンダーバー", SYMBOL),
    "`": ("バッククォート", SYMBOL), "{": ("ヒラキナミカッコ", BRACKET), "|": ("タテボー", SYMBOL),
    "}": ("トジナミカッコ", BRACKET), "~": ("チルダ", SYMBOL),
    "｡": ("クテン", PUNCT), "｢": ("ヒラキカギカッコ", BRACKET), "｣": ("トジカギカッコ", BRACKET),
    "､": ("トーテン", PUNCT), "･": ("ナカテン", PUNCT), "ﾞ": ("ダクテン", SYMBOL), "ﾟ": ("ハンダクテン", SYMBOL),
    "ｰ": ("チョーオン", KATAKANA),
    "、": ("トーテン", PUNCT), "。": ("クテン", PUNCT), "，": ("カンマ", PUNCT), "．": ("ピリオド", PUNCT),
    "・": ("ナカテン", PUNCT), "：": ("コロン", PUNCT), "；": ("セミコロン", PUNCT), "？": ("ハテナ", PUNCT),
    "！": ("ビックリマーク", PUNCT), "゛": ("ダクテン", SYMBOL), "゜": ("ハンダクテン", SYMBOL),
    "´": ("アキュートアクセント", FULL_ONLY), "｀": ("バッククォート", SYMBOL), "¨": ("ウムラウト", FULL_ONLY),
    "＾": ("キャレット", SYMBOL), "￣": ("オーバーライン", SYMBOL), "＿": ("アンダーバー", SYMBOL),
    "ヽ": ("カタカナクリカエシ", FULL_ONLY), "ヾ": ("カタカナダクテンクリカエシ", FULL_ONLY),
    "ゝ": ("ヒラガナクリカエシ", FULL_ONLY), "ゞ": ("ヒラガナダクテンクリカエシ", FULL_ONLY),
    "〃": ("オナジクキゴー", FULL_ONLY), "々": ("ノマ", FULL_ONLY), "〆": ("シメ", FULL_ONLY),
    "〇": ("マル", FULL_ONLY), "ー": ("チョーオン", KATAKANA), "―": ("ダッシュ", FULL_ONLY),
    "‐": ("ハイフン", FULL_ONLY), "／": ("スラッシュ", SYMBOL), "＼": ("バックスラッシュ", SYMBOL),
    "～": ("ナミセン", SYMBOL), "∥": ("ヘーコー", FULL_ONLY), "｜": ("タテボー", SYMBOL),
    "…": ("サンテンリーダー", FULL_ONLY), "‥": ("ニテンリーダー", FULL_ONLY),
    "‘": ("ヒラキシングルクォーテーション", BRACKET), "’": ("トジシングルクォーテーション", BRACKET),
    "“": ("ヒラキダブルクォーテーション", BRACKET), "”": ("トジダブルクォーテーション", BRACKET),
    "（": ("ヒラキマルカッコ", BRACKET), "）": ("トジマルカッコ", BRACKET),
    "〔": ("ヒラキキッコーカッコ", BRACKET), "〕": ("トジキッコーカッコ", BRACKET),
    "［": ("ヒラキカクカッコ", BRACKET), "］": ("トジカクカッコ", BRACKET),
    "｛": ("ヒラキナミカッコ", BRACKET), "｝": ("トジナミカッコ", BRACKET),
    "〈": ("ヒラキヤマカッコ", BRACKET), "〉": ("トジヤマカッコ", BRACKET),
    "《": ("ヒラキニジューヤマカッコ", BRACKET), "》": ("トジニジューヤマカッコ", BRACKET),
    "「": ("ヒラキカギカッコ", BRACKET), "」": ("トジカギカッコ", BRACKET),
    "『": ("ヒラキニジューカギカッコ", BRACKET), "』": ("トジニジューカギカッコ", BRACKET),
    "【": ("ヒラキスミツキカッコ", BRACKET), "】": ("トジスミツキカッコ", BRACKET),
    "〝": ("ヒラキチョンチョン", BRACKET), "〟": ("トジチョンチョン", BRACKET),
    "＋": ("プラス", SYMBOL), "－": ("マイナス", SYMBOL), "±": ("プラスマイナス", FULL_ONLY),
    "×": ("カケル", FULL_ONLY), "÷": ("ワル", FULL_ONLY), "＝": ("イコール", SYMBOL),
    "≠": ("ノットイコール", FULL_ONLY), "＜": ("ショーナリ", BRACKET), "＞": ("ダイナリ", BRACKET),
    "≦": ("ショーナリイコール", FULL_ONLY), "≧": ("ダイナリイコール", FULL_ONLY), "∞": ("ムゲンダイ", FULL_ONLY),
    "∴": ("ユエニ", FULL_ONLY), "♂": ("オス", FULL_ONLY), "♀": ("メス", FULL_ONLY), "°": ("ド", FULL_ONLY),
    "′": ("フン", FULL_ONLY), "″": ("ビョー", FULL_ONLY), "℃": ("セッシド", FULL_ONLY), "￥": ("エン", SYMBOL),
    "＄": ("ドル", SYMBOL), "￠": ("セント", FULL_ONLY), "￡": ("ポンド", FULL_ONLY), "％": ("パーセント", SYMBOL),
    "＃": ("シャープ", SYMBOL), "＆": ("アンド", SYMBOL), "＊": ("アスタリスク", SYMBOL), "＠": ("アットマーク", SYMBOL),
    "§": ("セクション", FULL_ONLY), "☆": ("シロボシ", FULL_ONLY), "★": ("クロボシ", FULL_ONLY),
    "○": ("シロマル", FULL_ONLY), "●": ("クロマル", FULL_ONLY), "◎": ("ニジューマル", FULL_ONLY),
    "◇": ("シロヒシガタ", FULL_ONLY), "◆": ("クロヒシガタ", FULL_ONLY), "□": ("シロシカク", FULL_ONLY),
    "■": ("クロシカク", FULL_ONLY), "△": ("シロサンカク", FULL_ONLY), "▲": ("クロサンカク", FULL_ONLY),
    "▽": ("シロギャクサンカク", FULL_ONLY), "▼": ("クロギャクサンカク", FULL_ONLY), "※": ("コメジルシ", FULL_ONLY),
    "〒": ("ユービン", FULL_ONLY), "→": ("ミギヤジルシ", FULL_ONLY), "←": ("ヒダリヤジルシ", FULL_ONLY),
    "↑": ("ウエヤジルシ", FULL_ONLY), "↓": ("シタヤジルシ", FULL_ONLY), "〓": ("ゲタ", FULL_ONLY),
    "∈": ("ゾクスル", FULL_ONLY), "∋": ("ゲントシテフクム", FULL_ONLY), "⊆": ("ブブンシューゴー", FULL_ONLY),
    "⊇": ("ギャクブブンシューゴー", FULL_ONLY), "⊂": ("シンブブンシューゴー", FULL_ONLY),
    "⊃": ("ギャクシンブブンシューゴー", FULL_ONLY), "∪": ("ガッペー", FULL_ONLY), "∩": ("キョートーブ", FULL_ONLY),
    "∧": ("カツ", FULL_ONLY), "∨": ("マタハ", FULL_ONLY), "￢": ("ヒテー", FULL_ONLY), "⇒": ("ナラバ", FULL_ONLY),
    "⇔": ("ドーチ", FULL_ONLY), "∀": ("スベテノ", FULL_ONLY), "∃": ("ソンザイスル", FULL_ONLY),
    "∠": ("カク", FULL_ONLY), "⊥": ("スイチョク", FULL_ONLY), "⌒": ("コ", FULL_ONLY), "∂": ("ラウンドディー", FULL_ONLY),
    "∇": ("ナブラ", FULL_ONLY), "≡": ("ゴードー", FULL_ONLY), "≒": ("ニアリーイコール", FULL_ONLY),
    "≪": ("ヒジョーニショーナリ", FULL_ONLY), "≫": ("ヒジョーニダイナリ", FULL_ONLY), "√": ("ルート", FULL_ONLY),
    "∽": ("ソージ", FULL_ONLY), "∝": ("ヒレー", FULL_ONLY), "∵": ("ナゼナラバ", FULL_ONLY), "∫": ("セキブン", FULL_ONLY),
    "∬": ("ニジューセキブン", FULL_ONLY), "∮": ("シューカイセキブン", FULL_ONLY), "∑": ("シグマ", FULL_ONLY),
    "∟": ("チョッカク", FULL_ONLY), "⊿": ("チョッカクサンカクケー", FULL_ONLY),
    "\u212b": ("オングストローム", FULL_ONLY), "‰": ("パーミル", FULL_ONLY), "♯": ("シャープ", FULL_ONLY),
    "♭": ("フラット", FULL_ONLY), "♪": ("オンプ", FULL_ONLY), "†": ("ダガー", FULL_ONLY),
    "‡": ("ダブルダガー", FULL_ONLY), "¶": ("ダンラク", FULL_ONLY), "◯": ("オーキナマル", FULL_ONLY),
    "№": ("ナンバー", FULL_ONLY), "℡": ("テル", FULL_ONLY), "￤": ("ハセンタテボー", FULL_ONLY),
    "＇": ("シングルクォーテーション", SYMBOL), "＂": ("ダブルクォーテーション", SYMBOL),
    "㊤": ("マルウエ", FULL_ONLY), "㊥": ("マルナカ", FULL_ONLY), "㊦": ("マルシタ", FULL_ONLY),
    "㊧": ("マルヒダリ", FULL_ONLY), "㊨": ("マルミギ", FULL_ONLY), "㈱": ("カッコカブ", FULL_ONLY),
    "㈲": ("カッコユー", FULL_ONLY), "㈹": ("カッコダイ", FULL_ONLY), "㍾": ("メージ", FULL_ONLY),
    "㍽": ("タイショー", FULL_ONLY), "㍼": ("ショーワ", FULL_ONLY), "㍻": ("ヘーセー", FULL_ONLY),
    "㍉": ("ミリ", FULL_ONLY), "㌔": ("キロ", FULL_ONLY), "㌢": ("センチ", FULL_ONLY), "㍍": ("メートル", FULL_ONLY),
    "㌘": ("グラム", FULL_ONLY), "㌧": ("トン", FULL_ONLY), "㌃": ("アール", FULL_ONLY), "㌶": ("ヘクタール", FULL_ONLY),
    "㍑": ("リットル", FULL_ONLY), "㍗": ("ワット", FULL_ONLY), "㌍": ("カロリー", FULL_ONLY), "㌦": ("ドル", FULL_ONLY),
    "㌣": ("セント", FULL_ONLY), "㌫": ("パーセント", FULL_ONLY), "㍊": ("ミリバール", FULL_ONLY),
    "㌻": ("ページ", FULL_ONLY), "㎜": ("ミリメートル", FULL_ONLY), "㎝": ("センチメートル", FULL_ONLY),
    "㎞": ("キロメートル", FULL_ONLY), "㎎": ("ミリグラム", FULL_ONLY), "㎏": ("キログラム", FULL_ONLY),
    "㏄": ("シーシー", FULL_ONLY), "㎡": ("ヘーホーメートル", FULL_ONLY), "㏍": ("カブシキガイシャ", FULL_ONLY),
}
BOX_PARTS = {"HORIZONTAL": "ヨコ", "VERTICAL": "タテ", "DOWN": "シタ", "UP": "ウエ", "LEFT": "ヒダリ",
             "RIGHT": "ミギ", "AND": "", "LIGHT": "ホソ", "HEAVY": "フト", "BOX": "", "DRAWINGS": ""}
CIRCLED = "イチ ニ サン ヨン ゴ ロク ナナ ハチ キュー ジュー ジューイチ ジューニ ジューサン ジューヨン ジューゴ ジューロク ジューナナ ジューハチ ジューキュー ニジュー".split()


def to_katakana(text):
    return "".join(chr(ord(c) + 0x60) if "ぁ" <= c <= "ゖ" else c for c in text)


def kana_base(k):
    """The telephone-alphabet word for a katakana, with the voicing said after it."""
    base = unicodedata.normalize("NFD", k)
    plain, mark = base[0], base[1:]
    plain = {"ァ": "ア", "ィ": "イ", "ゥ": "ウ", "ェ": "エ", "ォ": "オ", "ッ": "ツ", "ャ": "ヤ", "ュ": "ユ",
             "ョ": "ヨ", "ヮ": "ワ", "ヵ": "カ", "ヶ": "ケ"}.get(plain, plain)
    word = KANA_PHONETIC.get(plain)
    if word is None:
        return ""
    suffix = {"\u3099": "ニダクテン", "\u309a": "ニハンダクテン"}.get(mark, "")
    return word + "ノ" + plain + suffix


def kana_entry(ch):
    kata = unicodedata.normalize("NFKC", ch) if "ｦ" <= ch <= "ﾝ" else to_katakana(ch)
    cls = HIRAGANA if "ぁ" <= ch <= "ゖ" else KATAKANA
    big = {"ァ": "ア", "ィ": "イ", "ゥ": "ウ", "ェ": "エ", "ォ": "オ", "ッ": "ツ", "ャ": "ヤ", "ュ": "ユ",
           "ョ": "ヨ", "ヮ": "ワ"}.get(kata, kata)  # "ｺﾓｼﾞﾉ" tells the small form
    sound = KANA_SOUND.get(big, big)
    case = SMALL if ch in SMALL_KANA else 0
    return kana_base(kata), sound, case, cls


def symbol_entries():
    """Every single-byte and non-kanji double-byte character of code page 932, once each."""
    single, double = [], []
    seen = set()
    for b in list(range(0x20, 0x7F)) + list(range(0xA1, 0xE0)):
        single.append(bytes([b]).decode("cp932"))
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                c = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            if unicodedata.category(c) == "Co" or "CJK" in unicodedata.name(c, "") or c in seen:
                continue
            seen.add(c)
            double.append(c)
    return single, double


def describe(c):
    """(phonetic, reading, case, class) of one non-kanji character; None when it has no reading."""
    half = unicodedata.normalize("NFKC", c)
    if c in SYMBOLS:
        name, cls = SYMBOLS[c]
        return "", name, 0, cls
    name = unicodedata.name(c, "")
    if len(half) == 1 and ("A" <= half <= "Z" or "a" <= half <= "z"):
        i = ord(half.upper()) - ord("A")
        return LATIN_PHONETIC[i], LATIN_NAMES[i], CAPITAL if half.isupper() else SMALL, LATIN
    if "0" <= half <= "9" and len(half) == 1:
        return DIGIT_PHONETIC[int(half)], DIGIT_NAMES[int(half)], 0, DIGIT
    if name.startswith("GREEK"):
        i = "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ".find(c.upper())
        return "", GREEK_NAMES[i], CAPITAL if c.isupper() else SMALL, GREEK
    if name.startswith("CYRILLIC"):
        i = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ".find(c.upper())
        return "", CYRILLIC_NAMES[i], CAPITAL if c.isupper() else SMALL, CYRILLIC
    if name.startswith("ROMAN NUMERAL") or name.startswith("SMALL ROMAN NUMERAL"):
        value = unicodedata.numeric(c)
        return "", CIRCLED[int(value) - 1], SMALL if name.startswith("SMALL") else CAPITAL, ROMAN
    if name.startswith("CIRCLED DIGIT") or name.startswith("CIRCLED NUMBER"):
        return "", "マル" + CIRCLED[int(unicodedata.numeric(c)) - 1], 0, FULL_ONLY
    if name.startswith("BOX DRAWINGS"):
        words = name.split()
        text = "".join(BOX_PARTS.get(w, "") for w in words)
        return "", text + "ケイセン", 0, BOX
    if name.startswith("HIRAGANA") or name.startswith("KATAKANA") or name.startswith("HALFWIDTH KATAKANA"):
        return kana_entry(c)
    return None


def write(path, lines):
    with open(path, "wb") as out:
        for line in lines:
            out.write(line.encode("cp932") + b"\r\n")


def kigou_lines(chars):
    lines = []
    for c in chars:
        d = describe(c)
        if d is None:
            raise SystemExit("no reading for U+%04X %s" % (ord(c), unicodedata.name(c, "?")))
        phonetic, reading, case, cls = d
        lines.append("\t".join([c, phonetic, reading, str(case), str(cls)]))
    return lines


def read_kanjidic(path):
    """kanji -> (JIS code, on readings, kun readings), in file order; every JIS X 0208 kanji."""
    kanji = {}
    with open(path, encoding="euc_jp") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.split(" {")[0].split()
            k, jis = fields[0], fields[1]
            on = [to_katakana(x) for x in fields[2:] if "ァ" <= x[0] <= "ヶ"]
            kun = []
            for x in fields[2:]:
                if x.startswith("T"):
                    break  # the name readings follow
                if "ぁ" <= x.lstrip("-")[0] <= "ゖ":
                    kun.append(to_katakana(x.strip("-").split(".")[0]))
            kanji[k] = (jis, on, kun)
    return kanji


def read_edict(path):
    """Common words (marked (P)) as (surface, katakana reading), in file order."""
    words = []
    with open(path, encoding="euc_jp") as f:
        next(f)
        for line in f:
            if "/(P)/" not in line or " [" not in line:
                continue
            head, rest = line.split(" [", 1)
            reading = rest.split("]", 1)[0].split(";")[0].split("(")[0]
            for surface in head.split(";"):
                surface = surface.split("(")[0]
                if 2 <= len(surface) <= 4:
                    words.append((surface, to_katakana(reading)))
    return words


def tankan_lines(kanji, words):
    by_kanji = {}
    for surface, reading in words:
        for k in set(surface):
            by_kanji.setdefault(k, []).append((surface, reading))
    lines = []
    missing = 0
    for k, (jis, on, kun) in kanji.items():
        plain = (on or kun or [""])[0]
        if not plain:
            missing += 1
            continue
        best = None
        for surface, reading in by_kanji.get(k, []):
            # The word must sound the kanji with one of its readings, so the listener hears it.
            for r in on + kun:
                if not r or r not in reading:
                    continue
                placed = (surface[0] == k and reading.startswith(r)) or (surface[-1] == k and reading.endswith(r))
                # Prefer two-kanji words that sound the kanji where it stands, with its main reading.
                all_kanji = all(u"\u4e00" <= c <= u"\u9fff" for c in surface)
                score = (not all_kanji, len(surface) != 2, not placed, r != plain, len(reading), surface)
                if True:
                    if best is None or score < best[0]:
                        best = (score, reading, r)
        if best is not None:
            detailed = best[1] + "ノ" + best[2]
        elif kun:
            detailed = kun[0] + "ノ" + plain  # the kanji's own word
        else:
            detailed = plain + "ト|ヨム|" + plain
        lines.append(" ".join([k, jis, detailed, plain]))
    return lines, missing


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kanjidic", default="/usr/share/edict/kanjidic")
    ap.add_argument("--edict", default="/usr/share/edict/edict")
    ap.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = ap.parse_args()
    single, double = symbol_entries()
    write(os.path.join(args.out, "kigou95_b.txt"), kigou_lines(single))
    write(os.path.join(args.out, "kigou95_a.txt"), kigou_lines(double))
    lines, missing = tankan_lines(read_kanjidic(args.kanjidic), read_edict(args.edict))
    write(os.path.join(args.out, "tankan95.txt"), lines)
    print("single %d, double %d, kanji %d (without reading %d)" % (len(single), len(double), len(lines), missing))


if __name__ == "__main__":
    main()
