/*
 * Tests how PreparedMessage cuts a message into parts and reads them back. Each case sets the two
 * settings a fake settings source offers, calls initialize with a body and a display and reading
 * header, and compares every part's display text, reading text, kind and paragraph flag against a
 * table. expectSound then checks the rules every result must keep: parts tile the display text,
 * readings carry no layout characters or markers, and each part reads what it shows. The hostile
 * inputs check those rules on oversized and malformed bodies, and the Reading fixture moves a
 * current index through one eight-part message. Every check reads parts only after initialize.
 */
#include "base/Regex.h"
#include "base/SettingsSource.h"
#include "text/PreparedMessage.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"';
    for (const QChar c : s) {
        // Only 0x20 to 0x7E go out as characters; each half of a surrogate pair is escaped on its
        // own because the loop walks UTF-16 units.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            *os << char(c.unicode());
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c.unicode()));
            *os << buffer;
        }
    }
    *os << '"';
}

// Only the ASCII-art filter and the quotation-level announcements can be set; every other setting
// reads "0".
class Settings : public SettingsSource
{
public:
    QString aa = QStringLiteral("0");
    QString quote = QStringLiteral("0");
    // Each value is a string, so a test turns a feature on with "1" and off with "0".
    QString value(Setting setting) const override
    {
        return setting == Setting::AsciiArtFilter ? aa : setting == Setting::AnnounceQuoteLevels ? quote : QStringLiteral("0");
    }
};

// Shown above the body; its reading counterpart drops the date.
const QString DispHeader = QStringLiteral("1 名無しさん 2005/03/17(木) 12:34:56");
const QString ReadHeader = QStringLiteral("1 名無しさん");
// What getMessage returns once the reading has gone past the last part.
const QString PastLastPart = QStringLiteral("これ以上の読み上げ文はありません。");

// A body as the thread data hands it over: each "<br>" becomes CR LF and four spaces.
QString body(const char *withBr)
{
    // For example "a<br>b" becomes "a\r\n    b", so the blanks after each line break are cut and
    // dropped as real thread data would need.
    return QString::fromUtf8(withBr).replace(QStringLiteral("<br>"), QStringLiteral("\r\n    "));
}

// One part as the tables give it: the slice of the display text, what is read for it, its kind as
// a number (0 for text, 1 for a link and 2 for a mail address in these tables, higher for
// quotations), and whether it starts a paragraph.
struct Part {
    QString display;
    QString reading;
    int kind;
    bool para_top;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of parts field by field.
    bool operator==(const Part &) const = default;
};

// Shows a part as {display, reading, kind, top or -}, so a failing table names the field that
// differs.
void PrintTo(const Part &p, std::ostream *os)
{
    *os << "{";
    PrintTo(p.display, os);
    *os << ", ";
    PrintTo(p.reading, os);
    *os << ", " << p.kind << ", " << (p.para_top ? "top" : "-") << "}";
}

// Every part as the reading actions see it; leaves the current part where it was.
std::vector<Part> partsOf(PreparedMessage &m)
{
    // getMessage moves the current part, so the index is saved here and put back at the end.
    const qint32 index = m.getIndex();
    std::vector<Part> parts;
    for (qint32 i = 1; i <= m.getMessageMaxNum(); ++i) {
        // getOrgMessage takes its index by reference, so a copy is passed.
        qint32 idx = i;
        // Starts at -1 so a call that leaves the kind untouched shows up in the table instead of
        // passing as a real kind.
        PartKind kind = PartKind(-1);
        // With true the number is taken as a part number; with false, as the Reading tests show,
        // it is an offset from the current part.
        const QString reading = m.getMessage(i, kind, true);
        parts.push_back({ m.getOrgMessage(idx), reading, int(kind), m.getPart(i).para_top });
    }
    m.setIndex(index);
    return parts;
}

// What a part says, without what the reading drops from the display (quotation marks, blanks,
// line breaks) and without the quotation-level announcements.
QString spoken(const QString &text)
{
    // Drops half-width and full-width quotation marks, blanks, tabs, line breaks and the
    // announcements for levels of one or two digits. For example "> 引用です\r\n\r\n" and
    // "(1段目引用開始)引用です(1段目引用おわり)" both become "引用です", so a display and its reading compare equal.
    static const Regex layout(QStringLiteral("[>＞ 　\\t\\r\\n]|\\([0-9]{1,2}段目引用(開始|おわり)\\)"), Regex::Global);
    return layout.replace(text, QString());
}

// The rules every prepared message keeps: the parts tile the display text, the header part begins
// a paragraph, reading texts are fit for speech, and each part (but an ASCII-art notice) reads
// what it shows.
void expectSound(PreparedMessage &m, const QString &dispHeader = DispHeader)
{
    const std::vector<Part> parts = partsOf(m);
    // ASSERT returns from the helper here, so the checks below never index an empty vector.
    ASSERT_GE(parts.size(), 1u);
    EXPECT_EQ(m.getPart(1).start, 0);
    EXPECT_TRUE(m.getPart(1).para_top);
    // The header part is the display header followed by one blank line.
    EXPECT_TRUE(parts.front().display.startsWith(dispHeader + QStringLiteral("\r\n\r\n")));
    // Running offset: each part must start where the parts before it end, which together with the
    // last check means the parts cover the whole display text with no gap or overlap.
    qint32 at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "part " << i + 1);
        const Part &p = parts[i];
        const MessagePart record = m.getPart(qint32(i + 1));
        EXPECT_EQ(record.start, at);
        EXPECT_EQ(record.length, p.display.size());
        at += record.length;
        // Markers used while the message is cut must never reach the reading.
        for (const char *marker : { "&rr;", "&numref;", "<&&", "&&>" })
            EXPECT_FALSE(p.reading.contains(QLatin1String(marker))) << marker;
        // Line breaks, full-width blanks and tabs must never reach the speech engine.
        for (const QChar c : { u'\r', u'\n', u'　', u'\t' })
            EXPECT_FALSE(p.reading.contains(c)) << int(c.unicode());
        // A space only keeps two words or two numbers apart.
        static const Regex apart(
            QStringLiteral("[a-zA-Zａ-ｚＡ-Ｚ] [a-zA-Zａ-ｚＡ-Ｚ]|[0-9０-９] [0-9０-９]"), Regex::Global);
        // Counts must match: "hello hello" has one space and one match, while "今日は 晴れ" would have
        // a space and no match, so it fails.
        EXPECT_EQ(p.reading.count(u' '), apart.execute(p.reading).size()) << p.reading.toStdString();
        // The header part is skipped because its reading drops the date, and the ASCII-art notice
        // because it replaces what is shown.
        if (i > 0 && p.reading != QStringLiteral("アスキーアートです")) {
            EXPECT_EQ(spoken(p.reading), spoken(p.display));
        }
    }
    // The whole display text must be as long as the tiled parts.
    EXPECT_EQ(m.getOrgMessagesText().size(), at);
}

// One table row. The header part is added by the test, so parts holds only the body's parts.
// Quotation announcements are on and the art filter off unless a row says otherwise.
struct Case {
    const char *name;
    QString message;
    std::vector<Part> parts; // after the header part
    const char *aa = "0";
    const char *quote = "1";
    QString readHeader = ReadHeader;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class MessageParts : public ::testing::TestWithParam<Case>
{
};

TEST_P(MessageParts, AreCutMarkedAndKept)
{
    const Case &c = GetParam();
    Settings settings;
    settings.aa = QString::fromLatin1(c.aa);
    settings.quote = QString::fromLatin1(c.quote);
    PreparedMessage m;
    // initialize takes the settings, the body, the display header and the reading header, in that
    // order.
    m.initialize(settings, c.message, DispHeader, c.readHeader);

    // Copied because c is const and remove works in place; the expected header reading has its
    // spaces dropped, so "1 名無しさん" becomes "1名無しさん".
    QString readHeader = c.readHeader;
    std::vector<Part> expected { { DispHeader + QStringLiteral("\r\n\r\n"), readHeader.remove(u' '), 0, true } };
    expected.insert(expected.end(), c.parts.begin(), c.parts.end());
    EXPECT_EQ(partsOf(m), expected);
    expectSound(m);
}

const QString CrLf = QStringLiteral("\r\n");

// The quotation-level announcements for the levels from..to, in that order.
QString announced(int from, int to, const char *what)
{
    // Counts up when from is below to and down otherwise, stopping after to. For example
    // announced(7, 5, "おわり") gives "(7段目引用おわり)(6段目引用おわり)(5段目引用おわり)", and from equal to to gives
    // one announcement.
    QString text;
    for (int level = from;; level += from < to ? 1 : -1) {
        text += QStringLiteral("(%1段目引用%2)").arg(level).arg(QString::fromUtf8(what));
        if (level == to)
            return text;
    }
}

// The art rows run with the filter on ("1"): the five-character row turns into the notice while
// the four-character one is read as it stands, and with the filter off nothing is replaced.
INSTANTIATE_TEST_SUITE_P(Ordinary, MessageParts,
    ::testing::Values(
        Case { "empty_message_is_the_header_alone", QString(), {} },
        Case { "lines_without_full_stop_are_parts", body("一行目<br>二行目<br>三行目"),
            { { "一行目", "一行目", 0, true }, { "\r\n二行目", "二行目", 0, false },
                { "\r\n三行目", "三行目", 0, false } } },
        Case { "sentences_and_paragraphs_decimal_stays_whole",
            body("今日は晴れ。明日は雨！<br><br><br><br>次の段落。1．5倍です"),
            { { "今日は晴れ。", "今日は晴れ。", 0, true }, { "明日は雨！\r\n\r\n", "明日は雨！", 0, false },
                { "次の段落。", "次の段落。", 0, true }, { "1．5倍です", "1．5倍です", 0, false } } },
        Case { "reply_references_are_no_quotations", body(">>12<br>それな<br>＞＞１２ だよね"),
            { { ">>12", ">>12", 0, true }, { "\r\nそれな", "それな", 0, false },
                { "\r\n＞＞１２ だよね", "＞＞１２だよね", 0, false } } },
        Case { "quotation_announced", body("> 引用です<br>本文です"),
            { { "> 引用です\r\n\r\n", "(1段目引用開始)引用です(1段目引用おわり)", 4, true },
                { "本文です", "本文です", 0, true } } },
        Case { "quotation_not_announced", body("> 引用です<br>本文です"),
            { { "> 引用です\r\n\r\n", "引用です", 4, true }, { "本文です", "本文です", 0, true } }, "0", "0" },
        Case { "nested_quotation_closes_inner_first", body("本文です<br>> 引用一<br>>> 引用二<br>本文に戻る"),
            { { "本文です\r\n\r\n", "本文です", 0, true }, { "> 引用一", "(1段目引用開始)引用一", 4, true },
                { "\r\n>> 引用二\r\n\r\n", "(2段目引用開始)引用二(2段目引用おわり)(1段目引用おわり)", 4, false },
                { "本文に戻る", "本文に戻る", 0, true } } },
        Case { "quotation_to_the_end_stays_open", body("本文です<br>> 引用が最後まで<br>> 続く"),
            { { "本文です\r\n\r\n", "本文です", 0, true },
                { "> 引用が最後まで", "(1段目引用開始)引用が最後まで", 4, true },
                { "\r\n> 続く", "続く", 4, false } } },
        Case { "reference_inside_quotation_keeps_its_marks", body(">>>12 それ<br>本文"),
            { { ">>>12 それ\r\n\r\n", "(1段目引用開始)>>12それ(1段目引用おわり)", 4, true },
                { "本文", "本文", 0, true } } },
        Case { "links_and_mail_addresses_are_parts",
            body("見て ttp://example.jp/a?b=1 これ。メールは foo@bar.jp まで。"),
            { { "見て ", "見て", 0, true }, { "ttp://example.jp/a?b=1", "ttp://example.jp/a?b=1", 1, false },
                { " これ。", "これ。", 0, false }, { "メールは ", "メールは", 0, false },
                { "foo@bar.jp", "foo@bar.jp", 2, false }, { " まで。", "まで。", 0, false } } },
        Case { "at_sign_in_a_link_path_is_no_mail_address", body("URLは http://a.jp/x@y.jp/zz です。"),
            { { "URLは ", "URLは", 0, true }, { "http://a.jp/x@y.jp/zz", "http://a.jp/x@y.jp/zz", 1, false },
                { " です。", "です。", 0, false } } },
        Case { "link_inside_quotation_is_a_link", body("> http://a.jp/<br>本文"),
            { { "> ", "(1段目引用開始)", 4, true }, { "http://a.jp/", "http://a.jp/", 1, false },
                { "\r\n\r\n", "(1段目引用おわり)", 4, false }, { "本文", "本文", 0, true } } },
        Case { "five_art_characters_are_art", QStringLiteral("（　´∀｀）\n∀∀∀∀"),
            { { "（　´∀｀）\n∀∀∀∀", "アスキーアートです", 0, true } }, "1" },
        Case { "art_characters_compare_as_text", QStringLiteral("＾^＾^^"),
            { { "＾^＾^^", "アスキーアートです", 0, true } }, "1" },
        Case { "four_art_characters_are_read", QStringLiteral("∀∀∀∀"), { { "∀∀∀∀", "∀∀∀∀", 0, true } }, "1" },
        Case { "art_test_off", QStringLiteral("∀∀∀∀∀"), { { "∀∀∀∀∀", "∀∀∀∀∀", 0, true } }, "0" }));

// Inputs where the plain pipeline lost or garbled text; each part must read what it shows.
INSTANTIATE_TEST_SUITE_P(Mended, MessageParts,
    ::testing::Values(
        Case { "full_width_quotation_mark_line_is_blank", body("＞ 一行目<br>＞<br>＞ 二行目。"),
            { { "＞ 一行目\r\n＞\r\n", "(1段目引用開始)一行目", 4, true }, { "＞ 二行目。", "二行目。", 4, false } } },
        Case { "full_width_mark_alone_between_sentences", body("本文。<br>＞<br>続き。"),
            { { "本文。\r\n\r\n＞\r\n\r\n", "本文。", 0, true }, { "続き。", "続き。", 0, true } } },
        Case { "marks_only_line_opens_no_block", body("> 引用<br>>><br>> 引用二"),
            { { "> 引用\r\n>>", "(1段目引用開始)引用", 4, true }, { "\r\n> 引用二", "引用二", 4, false } } },
        Case { "empty_reading_header_keeps_the_header_part", body("本文です<br>二行目"),
            { { "本文です", "本文です", 0, true }, { "\r\n二行目", "二行目", 0, false } }, "0", "1", QString() },
        Case { "two_mail_like_pieces_in_a_link", body("http://a.jp/x@y.jp/zz@w.jp"),
            { { "", "", 0, true }, { "http://a.jp/x@y.jp/zz@w.jp", "http://a.jp/x@y.jp/zz@w.jp", 1, false } } },
        Case { "end_markers_after_a_line_break_in_a_blank_part", body(">>>>>>>`>>>>>><br>>>>> ><br>>>x>><br>>>yy"),
            { { ">>>>>>>`>>>>>>\r\n>>>> >", announced(1, 7, "開始") + QStringLiteral("`>>>>>>") + announced(7, 5, "おわり"),
                  8, true },
                { "\r\n>>x>>", announced(4, 3, "おわり") + QStringLiteral("x>>"), 6, false },
                { "\r\n>>yy", "yy", 5, false } } }));

// Blanks go from the reading, except where they keep two Latin words or two numbers apart;
// Japanese reads as before. A match may start right after a CR LF.
INSTANTIATE_TEST_SUITE_P(WordsAndLines, MessageParts,
    ::testing::Values(
        Case { "words_and_numbers_stay_apart", body("hello hello<br>2000/10/02 15:20 集合<br>Ｗｉｎ　Ｗｉｎ　１２　３４"),
            { { "hello hello", "hello hello", 0, true }, { "\r\n2000/10/02 15:20 集合", "2000/10/02 15:20集合", 0, false },
                { "\r\nＷｉｎ　Ｗｉｎ　１２　３４", "Ｗｉｎ Ｗｉｎ１２ ３４", 0, false } } },
        Case { "japanese_and_mixed_join_as_before", body("今日は　晴れ です。a 1 あ b"),
            { { "今日は　晴れ です。", "今日は晴れです。", 0, true }, { "a 1 あ b", "a1あb", 0, false } } },
        Case { "link_right_after_a_line_break", QStringLiteral("見て\r\nhttp://example.com/"),
            { { "見て", "見て", 0, true }, { "\r\n", "", 0, false },
                { "http://example.com/", "http://example.com/", 1, false } } },
        Case { "mail_address_right_after_a_line_break", QStringLiteral("連絡は\r\nfoo@example.com"),
            { { "連絡は", "連絡は", 0, true }, { "\r\n", "", 0, false },
                { "foo@example.com", "foo@example.com", 2, false } } },
        Case { "mail_address_after_a_line_break_then_text", QStringLiteral("連絡\r\nx@y.jp まで"),
            { { "連絡", "連絡", 0, true }, { "\r\n", "", 0, false }, { "x@y.jp", "x@y.jp", 2, false },
                { " まで", "まで", 0, false } } }));

// A level that needs three digits: levels above 99 are read within level 99.
TEST(MessageData, QuotationDeeperThanTheHighestLevelIsReadAtThatLevel)
{
    // Line n begins with n half-width quotation marks, so the levels run from 1 to 150.
    QString text;
    for (int depth = 1; depth <= 150; ++depth)
        text += QString(depth, u'>') + QStringLiteral(" 深さ%1\r\n").arg(depth);
    Settings settings;
    settings.quote = QStringLiteral("1");
    PreparedMessage m;
    m.initialize(settings, text, DispHeader, ReadHeader);
    expectSound(m);
    int deepest = 0;
    QString all;
    for (const Part &p : partsOf(m)) {
        deepest = std::max(deepest, p.kind);
        all += p.reading;
    }
    // No part gets a kind beyond the one for the highest level.
    EXPECT_EQ(deepest, int(quotationPart(PreparedMessage::MaxQuoteLevel)));
    // The line at depth 100 joins the level-99 block with no announcement of its own.
    EXPECT_TRUE(all.contains(QStringLiteral("(99段目引用開始)深さ99深さ100")));
    EXPECT_TRUE(all.contains(QStringLiteral("深さ150")));
    EXPECT_FALSE(all.contains(QStringLiteral("100段目")));
}

TEST(MessageData, FallbackReadsTheMessageWithoutLineBreaks)
{
    // A name holding the boundary text splits only the display: the message is read whole.
    const QString dispHeader = QStringLiteral("1 名&rr;前");
    // A message with LF, CR and CR LF breaks and a quotation mark after a bare CR.
    const QString message = QStringLiteral("一行目\n二行目\r> 三行目");
    Settings settings;
    PreparedMessage m;
    m.initialize(settings, message, dispHeader, QStringLiteral("1\n名前"));
    // The display still splits at the header, but the body comes back as a single paragraph part
    // whose reading loses its line breaks and keeps the quotation mark, since no quotation is
    // recognised.
    const std::vector<Part> expected { { dispHeader + CrLf + CrLf, QStringLiteral("1名前"), 0, true },
        { message, QStringLiteral("一行目二行目>三行目"), 0, true } };
    EXPECT_EQ(partsOf(m), expected);
    expectSound(m, dispHeader);
}

// Hostile bodies: prepared completely, every rule kept, nothing dropped from the reading.
struct Hostile {
    const char *name;
    std::function<QString()> make;
};

void PrintTo(const Hostile &h, std::ostream *os)
{
    *os << h.name;
}

class HostileMessage : public ::testing::TestWithParam<Hostile>
{
};

TEST_P(HostileMessage, IsPreparedSoundly)
{
    // Each body is prepared with the art filter off and then on, so both paths keep the rules.
    const QString text = GetParam().make();
    for (const char *art : { "0", "1" }) {
        SCOPED_TRACE(art);
        Settings settings;
        settings.aa = QString::fromLatin1(art);
        settings.quote = QStringLiteral("1");
        PreparedMessage m;
        m.initialize(settings, text, DispHeader, ReadHeader);
        // At least the header part and one body part, so nothing in the body was dropped entirely.
        EXPECT_GE(m.getMessageMaxNum(), 2);
        expectSound(m);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileMessage,
    ::testing::Values(
        Hostile { "message_of_100KB",
            [] {
                QString t;
                // Repeats the line until the body holds at least 100 × 1024 UTF-16 units.
                while (t.size() < 100 * 1024)
                    t += QStringLiteral("晴れ。http://example.jp/a?b=1 と a@b.jp を見て。\r\n> 引用\r\n>> 二重 ∀\r\n");
                return t;
            } },
        Hostile { "lines_5000",
            [] {
                QString t;
                for (int i = 0; i < 5000; ++i)
                    t += QStringLiteral("行%1\r\n").arg(i);
                return t;
            } },
        Hostile { "marks_10000", [] { return QString(10000, u'>'); } },
        Hostile { "marks_10000_between_lines",
            [] { return QStringLiteral("本文\r\n") + QString(10000, u'＞') + QStringLiteral("\r\n本文"); } },
        Hostile { "marks_10000_before_text", [] { return QString(10000, u'>') + QStringLiteral("本文"); } },
        Hostile { "mixed_line_breaks",
            [] { return QStringLiteral("一\r二\n三\r\n> 四\r\r>> 五\n\n六。七\r\n"); } },
        Hostile { "lone_surrogates",
            [] {
                // Unpaired high and low surrogates, one of them inside a quotation and one right
                // after a link.
                return QStringLiteral("前") + QChar(0xD800) + QStringLiteral("\r\n> ") + QChar(0xDC00)
                    + QStringLiteral("後。http://a.jp/") + QChar(0xDBFF) + QStringLiteral("x");
            } },
        Hostile { "nul_characters",
            [] { return QStringLiteral("a") + QChar(0) + QStringLiteral("\r\n>") + QChar(0) + QStringLiteral("b。"); } }));

// Moving through the parts.
class Reading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 1 header, 2 text, 3 link, 4 text, 5 quotation (paragraph), 6 mail, 7 quotation, 8 text (paragraph)
        m.initialize(settings, body("見て http://a.jp/ です。<br>> 引用 a@b.jp です。<br>本文。"), DispHeader, ReadHeader);
        // ASSERT in SetUp stops each test if the message is not cut as the numbering above says,
        // since every expected number depends on it.
        ASSERT_EQ(m.getMessageMaxNum(), 8);
    }
    Settings settings;
    PreparedMessage m;
};

TEST_F(Reading, WalksThePartsAndStopsAfterTheLast)
{
    // Index 0 means nothing has been read yet, so there is still a part to read.
    EXPECT_EQ(m.getIndex(), 0);
    EXPECT_TRUE(m.haveMessage());
    PartKind lineType = PartKind(-1);
    // Part number 0 is raised to part 1, the header, and the current part becomes 1.
    EXPECT_EQ(m.getMessage(0, lineType, true), QStringLiteral("1名無しさん"));
    EXPECT_EQ(m.getMessageCurrentNum(), 1);
    // Two parts on from part 1 is part 3, the link, and the kind is set to Link.
    EXPECT_EQ(m.getMessage(2, lineType, false), QStringLiteral("http://a.jp/"));
    EXPECT_EQ(lineType, PartKind::Link);
    // An offset before the first part stops at part 1 instead of going below it.
    EXPECT_EQ(m.getMessage(-10, lineType, false), QStringLiteral("1名無しさん"));
    EXPECT_EQ(m.getIndex(), 1);
    EXPECT_EQ(m.getMessage(8, lineType, true), QStringLiteral("本文。"));
    // After the last part has been read there is nothing left.
    EXPECT_FALSE(m.haveMessage());
    // Set to a value no part has, to show that reading past the end leaves the kind alone.
    lineType = PartKind(42);
    EXPECT_EQ(m.getMessage(1, lineType, false), PastLastPart);
    EXPECT_EQ(lineType, PartKind(42));
    EXPECT_EQ(m.getIndex(), 8);
    // The largest offset still gives the past-the-end text without moving the index or wrapping
    // around.
    EXPECT_EQ(m.getMessage(std::numeric_limits<qint32>::max(), lineType, false), PastLastPart);
    EXPECT_EQ(m.getIndex(), 8);
}

TEST_F(Reading, FindsLinksAndParagraphsButNeverTheCurrentPart)
{
    struct Search {
        qint32 from;
        bool back;
        qint32 link;
        qint32 paragraph;
    };
    // Each row: the current index, the direction, then the next link and the next paragraph start,
    // 0 meaning none. Index 0 is before every part, so part 1 counts forward; part numbers past
    // the last, such as 99, search back from the end. The current part itself is never found.
    for (const Search &s : { Search { 0, false, 3, 1 }, Search { 3, false, 6, 5 }, Search { 6, false, 0, 8 },
             Search { 8, false, 0, 0 }, Search { 8, true, 6, 5 }, Search { 6, true, 3, 5 },
             Search { 3, true, 0, 2 }, Search { 1, true, 0, 0 }, Search { 99, true, 6, 8 } }) {
        SCOPED_TRACE(::testing::Message() << s.from << (s.back ? " back" : " forward"));
        m.setIndex(s.from);
        // The paragraph search below still starts from s.from, which shows that getNextLink does
        // not move the index.
        EXPECT_EQ(m.getNextLink(s.back), s.link);
        EXPECT_EQ(m.getNextParagraph(s.back), s.paragraph);
    }
}

TEST_F(Reading, ReportsPositionsAndDisplayTexts)
{
    qint32 start = -1;
    qint32 length = -1;
    // Before any part is read, position and length are both 0.
    m.getOrgMessagePos(start, length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(m.getCurrentLinePos(), 0);

    m.setIndex(3);
    m.getOrgMessagePos(start, length);
    const QString whole = m.getOrgMessagesText();
    // Start and length of the current part index the whole display text, here the link in part 3.
    EXPECT_EQ(whole.mid(start, length), QStringLiteral("http://a.jp/"));
    EXPECT_EQ(m.getCurrentLinePos(), start);

    // A negative index is replaced by the current part number, 3 here.
    qint32 idx = -1;
    EXPECT_EQ(m.getOrgMessage(idx), QStringLiteral("http://a.jp/"));
    EXPECT_EQ(idx, 3);
    // A number past the last part, 9 of 8, gives an empty string.
    idx = 9;
    EXPECT_EQ(m.getOrgMessage(idx), QString());
    QStringList items;
    // One item per part; joined, they give back the whole display text.
    m.getOrgMessages(items);
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.at(2), QStringLiteral("http://a.jp/"));
    EXPECT_EQ(items.join(QString()), whole);
    EXPECT_TRUE(whole.startsWith(DispHeader));
}

TEST_F(Reading, RewindsAndClears)
{
    m.setIndex(2);
    // Rewinding moves back one part and stops at 0, so the third call changes nothing.
    m.rewindIndex();
    EXPECT_EQ(m.getIndex(), 1);
    m.rewindIndex();
    m.rewindIndex();
    EXPECT_EQ(m.getIndex(), 0);

    m.setIndex(4);
    // initialize replaces the parts and resets the index even when a part was current.
    m.initialize(settings, QStringLiteral("次の本文"), DispHeader, ReadHeader);
    EXPECT_EQ(m.getIndex(), 0);
    EXPECT_EQ(m.getMessageMaxNum(), 2);

    // After clear there are no parts, no text and nothing to read.
    m.clear();
    EXPECT_EQ(m.getMessageMaxNum(), 0);
    EXPECT_EQ(m.getIndex(), 0);
    EXPECT_FALSE(m.haveMessage());
    EXPECT_EQ(m.getOrgMessagesText(), QString());
    PartKind lineType = PartKind(7);
    // Reading after clear gives the past-the-end text and leaves the index at 0.
    EXPECT_EQ(m.getMessage(1, lineType, false), PastLastPart);
    EXPECT_EQ(m.getIndex(), 0);
}

} // namespace
