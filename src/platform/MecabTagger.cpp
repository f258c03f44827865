/*
 * Loads a MeCab model from one dictionary folder, or the first system folder that opens, and makes
 * sure it is UTF-8 before making a tagger and a lattice. parse then splits a text into words with
 * surface, part of speech and pronunciation, and carries the text between words as space. open
 * must succeed before parse gives words, close frees everything, and m_error holds the reason for
 * the last failure.
 */
#include "platform/MecabTagger.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <mecab.h>

#include <cstring>
#include <iterator>

const QStringList MecabTagger::SystemDictionaries = {
    QStringLiteral("/var/lib/mecab/dic/ipadic-utf8"), // mecab-ipadic-utf8
    QStringLiteral("/var/lib/mecab/dic/debian"),      // the system's chosen dictionary
};

namespace
{

constexpr int PronunciationField = 8; // IPA dictionary: pos,pos1,pos2,pos3,type,form,base,reading,pronunciation

// Field `n` of a feature text (the IPA dictionary's fields hold no quoted commas).
QByteArray featureField(const char *feature, int n)
{
    // n commas are skipped: for "a,b,c" and n = 1 this returns "b", and for n = 3 it returns empty
    // because there is no third comma.
    const char *start = feature;
    for (int i = 0; i < n; ++i) {
        start = std::strchr(start, ',');
        if (!start)
            return QByteArray();
        ++start;
    }
    const char *end = std::strchr(start, ',');
    return end ? QByteArray(start, end - start) : QByteArray(start);
}

// UTF-8 to text, keeping byte-order marks at the start (QString::fromUtf8 drops one).
QString fromUtf8(const char *bytes, qsizetype size)
{
    QString marks;
    // Each leading EF BB BF becomes U+FEFF: two marks and then "x" give two U+FEFF followed by
    // "x".
    for (; size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0; bytes += 3, size -= 3)
        marks += QChar(0xFEFF);
    return marks + QString::fromUtf8(bytes, size);
}

} // namespace

MecabTagger::~MecabTagger()
{
    close();
}

bool MecabTagger::open(const QString &dicdir)
{
    close();
    // A folder that is named is tried alone, with no fallback to the system folders.
    if (!dicdir.isEmpty())
        return openOne(dicdir);
    QStringList errors;
    for (const QString &candidate : SystemDictionaries) {
        if (openOne(candidate))
            return true;
        errors << m_error;
    }
    // When no system folder opens, every folder's reason is kept, joined by "; ".
    m_error = errors.join(QStringLiteral("; "));
    return false;
}

bool MecabTagger::openOne(const QString &dicdir)
{
    close();
    if (!QFileInfo(dicdir).isDir()) {
        m_error = QStringLiteral("no dictionary folder ") + dicdir;
        return false;
    }
    // No resource file: the folder's own dicrc is all the model needs.
    QByteArray folder = QFile::encodeName(dicdir);
    // The arguments form the command line "mecab -r /dev/null -d folder"; the byte arrays give
    // writable storage that lives through the call.
    QByteArray program("mecab"), rc("-r"), devNull("/dev/null"), dict("-d");
    char *argv[] = { program.data(), rc.data(), devNull.data(), dict.data(), folder.data() };
    m_model = mecab_model_new(int(std::size(argv)), argv);
    if (!m_model) {
        // There is no tagger yet, so MeCab is asked for its error without one.
        m_error = QString::fromLocal8Bit(mecab_strerror(nullptr));
        return false;
    }
    const mecab_dictionary_info_t *info = mecab_model_dictionary_info(m_model);
    const QByteArray charset = info && info->charset ? QByteArray(info->charset).toLower() : QByteArray();
    // Case is ignored by lowering, so both "UTF-8" and "utf8" are accepted.
    if (charset != "utf-8" && charset != "utf8") {
        m_error = QStringLiteral("dictionary %1 is %2, not UTF-8").arg(dicdir, QString::fromLatin1(charset));
        close();
        return false;
    }
    m_tagger = mecab_model_new_tagger(m_model);
    // The lattice is made only when a tagger exists, so this one check covers both failures.
    m_lattice = m_tagger ? mecab_model_new_lattice(m_model) : nullptr;
    if (!m_lattice) {
        m_error = QString::fromLocal8Bit(mecab_strerror(m_tagger));
        close();
        return false;
    }
    m_error.clear();
    return true;
}

void MecabTagger::close()
{
    // Freed in the reverse order of creation and set to null, so a second close or the destructor
    // does nothing.
    if (m_lattice)
        mecab_lattice_destroy(m_lattice);
    if (m_tagger)
        mecab_destroy(m_tagger);
    if (m_model)
        mecab_model_destroy(m_model);
    m_lattice = nullptr;
    m_tagger = nullptr;
    m_model = nullptr;
}

QList<MecabWord> MecabTagger::parse(const QString &text) const
{
    QList<MecabWord> words;
    if (!isOpen() || text.isEmpty())
        return words;
    const QByteArray utf8 = text.toUtf8();
    mecab_lattice_set_sentence2(m_lattice, utf8.constData(), size_t(utf8.size()));
    if (!mecab_parse_lattice(m_tagger, m_lattice))
        return words;
    // Whatever MeCab passes over between two words (blanks, a byte-order mark) is kept as space.
    const char *const end = utf8.constData() + utf8.size();
    const char *consumed = utf8.constData();
    for (const mecab_node_t *node = mecab_lattice_get_bos_node(m_lattice); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        if (node->surface < consumed || node->surface + node->length > end)
            continue; // never expected: MeCab's words follow each other inside the text
        MecabWord word;
        // Space is the bytes between the previous word's end and this surface: for "a  b" split
        // into "a" at 0 and "b" at 3, "b" gets the two blanks.
        word.space = fromUtf8(consumed, node->surface - consumed);
        consumed = node->surface + node->length;
        word.surface = fromUtf8(node->surface, node->length);
        if (node->feature) {
            word.partOfSpeech = QString::fromUtf8(featureField(node->feature, 0));
            // Unknown words get no pronunciation, and neither does "*".
            if (node->stat != MECAB_UNK_NODE) {
                const QByteArray pron = featureField(node->feature, PronunciationField);
                if (pron != "*")
                    word.pronunciation = QString::fromUtf8(pron);
            }
        }
        words.append(word);
    }
    if (consumed < end) // blanks after the last word
        words.append({ fromUtf8(consumed, end - consumed), {}, {}, {} });
    return words;
}
