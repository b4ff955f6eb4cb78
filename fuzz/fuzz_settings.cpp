// The settings file reader and writer over any file: a key written reads
// back as written, and every line the write does not touch stays byte for
// byte. The input's first line names the section, the key and the value
// ("Section|Key|Value"); the rest is the file.
#include "FuzzCheck.h"

#include <core/LineBreaks.h>
#include <core/TextCodec.h>
#include <settings/SettingsFile.h>
#include <settings/SettingsKeys.h>

#include <QList>

namespace {

constexpr qsizetype kMaxValueLength = 1023;

// Names the format can hold as they are: no brackets, "=", ";" or breaks,
// nothing to trim away.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name != name.trimmed())
        return false;
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u'=' || c == u';' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// What reading gives back of a written value: its first line, trimmed as the
// reader trims, at most 1023 characters.
QString readBackForm(const QString &value)
{
    const QString firstLine = value.left(LineBreaks::lineAt(QStringView(value), 0).end);
    const QString trimmed = TextCodec::decodeText(firstLine.toUtf8().trimmed());
    if (trimmed.size() <= kMaxValueLength)
        return trimmed;
    return trimmed.left(trimmed.at(kMaxValueLength - 1).isHighSurrogate() ? kMaxValueLength - 1 : kMaxValueLength);
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    return bytes.split('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype lf = input.indexOf('\n');
    const QByteArray header = lf < 0 ? input : input.first(lf);
    const QByteArray file = lf < 0 ? QByteArray() : input.sliced(lf + 1);
    const QList<QByteArray> fields = header.split('|');
    const QString section = TextCodec::decodeText(fields.value(0));
    const QString key = TextCodec::decodeText(fields.value(1));
    const QString value = TextCodec::decodeText(fields.value(2));

    // Reading any file, in the program's own keys and in the named one.
    using namespace SettingsKeys;
    for (const QLatin1StringView name : {Desktop::wordWrap, Desktop::toolbar, Desktop::background, Desktop::firstRun}) {
        if (const std::optional<QString> found = SettingsFile::valueIn(file, Desktop::section, name))
            FUZZ_CHECK(found->size() <= kMaxValueLength);
    }
    SettingsFile::valueIn(file, section, key);

    if (!isPlainName(section) || !isPlainName(key))
        return 0;
    const QByteArray written = SettingsFile::withValue(file, section, key, value);
    const std::optional<QString> readBack = SettingsFile::valueIn(written, section, key);
    FUZZ_CHECK(readBack.has_value());
    FUZZ_CHECK(*readBack == readBackForm(value));

    // Only the key's own line changes, or the key (and its section) comes in
    // at one place: what stands before and after is kept as it was.
    const QList<QByteArray> before = linesOf(file);
    const QList<QByteArray> after = linesOf(written);
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    FUZZ_CHECK(before.size() - prefix - suffix <= 1);
    // Writing the same value again changes nothing.
    FUZZ_CHECK(SettingsFile::withValue(written, section, key, value) == written);
    return 0;
}
