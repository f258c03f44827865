// readconv.txt loaded from arbitrary bytes and applied to an arbitrary text: loading and
// converting end, the rules are those of the lines that are rules, and with no rule the text
// comes back unchanged. The bytes before the first NUL are the file (code page 932), the rest the
// text to speak (UTF-8).
#include "base/Cp932.h"
#include "base/LineFile.h"
#include "speech/ReadConv.h"

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h" // last: `check` is a macro that Qt headers must not see

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString file = Cp932::decode(nul < 0 ? input : input.first(nul));
    const QString text = nul < 0 ? QString() : QString::fromUtf8(input.sliced(nul + 1));

    ReadConv conv;
    conv.loadText(file);

    qsizetype rules = 0;
    LineFile::forEachLine(file, [&rules](QStringView line) {
        ReadConv::Rule rule;
        if (ReadConv::parseLine(line, rule)) {
            // A field holds no slash that is not written "\/".
            for (const QString &field : { rule.pattern, rule.replacement }) {
                for (qsizetype i = 0; i < field.size(); ++i)
                    check(field[i] != u'/' || (i > 0 && field[i - 1] == u'\\'));
            }
            ++rules;
        }
        return true;
    });
    check(conv.ruleCount() == qMin(rules, ReadConv::MaxRules));

    const QString spoken = conv.convert(text);
    if (conv.ruleCount() == 0)
        check(spoken == text);
    return 0;
}
