#include <settings/SettingsFile.h>

#include <core/Failure.h>
#include <core/LineBreaks.h>
#include <core/TextCodec.h>
#include <core/TextFile.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

#include <limits>

// How the file is read, as the classic private-profile services read it:
// - lines end at LF, a CR before it is dropped; a lone CR stays in its line;
// - "[Name]" (spaces allowed around the line and the name, text after "]"
//   ignored) starts a section; lines before the first section belong to none;
// - "Name=Value" is a key; spaces around the name and around the value are
//   dropped, so "Toolbar= 0 " reads as "0"; quotes are kept;
// - a line starting with ";" is a comment, a line without "=" is no key;
// - only the first section of a name counts, and its first key of a name;
// - each line's bytes decode as UTF-8 when valid, else as Windows-1252; new
//   lines are written in UTF-8 with CR LF.
// Lines a write does not change keep their bytes exactly.

namespace {

constexpr qsizetype kMaxValueLength = 1023;

struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0; // before the CR LF or LF
    qsizetype end = 0;        // after the LF, or the end of the file
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', begin);
        Line line;
        line.begin = begin;
        line.end = lf < 0 ? bytes.size() : lf + 1;
        line.contentEnd = lf < 0 ? bytes.size() : lf;
        if (line.contentEnd > begin && bytes.at(line.contentEnd - 1) == '\r')
            --line.contentEnd;
        lines.append(line);
        begin = line.end;
    }
    return lines;
}

QByteArrayView content(const QByteArray &bytes, const Line &line)
{
    return QByteArrayView(bytes).sliced(line.begin, line.contentEnd - line.begin);
}

bool sameName(QByteArrayView raw, const QString &name)
{
    return QString::compare(TextCodec::decodeText(raw.trimmed()), name.trimmed(), Qt::CaseInsensitive) == 0;
}

// The section name of a "[Name]" line, or nothing for another line.
std::optional<QByteArrayView> sectionName(QByteArrayView text)
{
    text = text.trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return text.sliced(1, close - 1);
}

// The position of the "=" of a key line, or -1.
qsizetype keySeparator(QByteArrayView text)
{
    if (text.trimmed().startsWith(';'))
        return -1;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0 || text.first(equals).trimmed().isEmpty())
        return -1;
    return equals;
}

struct Place {
    qsizetype section = -1; // index of the section's line
    qsizetype key = -1;     // index of the key's line
    qsizetype last = -1;    // the section's last line that is not blank
    bool ended = false;     // a whole section line after it was read: nothing after that counts
};

Place find(const QByteArray &bytes, const QList<Line> &lines, const QString &section, const QString &key)
{
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArrayView text = content(bytes, lines.at(i));
        const std::optional<QByteArrayView> name = sectionName(text);
        if (place.section >= 0) {
            if (name) {
                place.ended = bytes.at(lines.at(i).end - 1) == '\n';
                break;
            }
            if (!text.trimmed().isEmpty())
                place.last = i;
            const qsizetype equals = keySeparator(text);
            if (place.key < 0 && equals >= 0 && sameName(text.first(equals), key))
                place.key = i;
        } else if (name && sameName(*name, section)) {
            place.section = i;
            place.last = i;
        }
    }
    return place;
}

// The file's bytes as far as a read of the section needs them. Its first
// piece comes first: a section that ends there (the program's own, written
// at the top of the file) needs no more of the file, however large it is.
std::optional<QByteArray> bytesFor(const QString &path, const QString &section)
{
    QByteArray head;
    int pieces = 0;
    const bool read = TextFile::readPieces(path, [&](QByteArrayView piece) {
        if (++pieces == 1)
            head = piece.toByteArray();
        return pieces == 1;
    });
    if (!read)
        return std::nullopt;
    if (pieces <= 1 || find(head, splitLines(head), section, QString()).ended)
        return head;
    return TextFile::readBytes(path);
}

QString truncated(const QString &value)
{
    if (value.size() <= kMaxValueLength)
        return value;
    qsizetype length = kMaxValueLength;
    if (value.at(length - 1).isHighSurrogate())
        --length; // never keep half a character
    return value.left(length);
}

// A value holds one line: a line break would turn the rest into lines of
// their own, so the value ends at its first one.
QByteArray valueBytes(const QString &value)
{
    return value.left(LineBreaks::lineAt(QStringView(value), 0).end).toUtf8();
}

// What must come before a line put in at `at` so that it starts a line of
// its own: nothing after an LF; an LF after a last line that ends in a lone
// CR (which only an LF ends); CR LF after a last line without a break.
QByteArray breakBeforeAppending(const QByteArray &bytes, qsizetype at)
{
    if (at == 0 || bytes.at(at - 1) == '\n')
        return QByteArray();
    return bytes.at(at - 1) == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

std::optional<qint64> parseDigits(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - u'0'
            : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f' ? c.toLower().unicode() - u'a' + 10
            : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<QString> SettingsFile::valueIn(const QByteArray &bytes, const QString &section, const QString &key)
{
    const QList<Line> lines = splitLines(bytes);
    const Place place = find(bytes, lines, section, key);
    if (place.key < 0)
        return std::nullopt;
    const QByteArrayView text = content(bytes, lines.at(place.key));
    const QByteArrayView value = text.sliced(keySeparator(text) + 1).trimmed();
    return truncated(TextCodec::decodeText(value));
}

QString SettingsFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<QByteArray> bytes = bytesFor(m_fileName, section);
    if (!bytes)
        return defaultValue;
    return valueIn(*bytes, section, key).value_or(defaultValue);
}

QByteArray SettingsFile::withValue(QByteArray bytes, const QString &section, const QString &key, const QString &value)
{
    const QList<Line> lines = splitLines(bytes);
    const Place place = find(bytes, lines, section, key);
    const QByteArray newValue = valueBytes(value);
    const QByteArray keyLine = key.trimmed().toUtf8() + '=' + newValue + "\r\n";
    if (place.key >= 0) {
        // Only the value changes; the name as the file spells it and the
        // line's own break stay.
        const Line &line = lines.at(place.key);
        const qsizetype valueStart = line.begin + keySeparator(content(bytes, line)) + 1;
        bytes.replace(valueStart, line.contentEnd - valueStart, newValue);
    } else if (place.section >= 0) {
        // After the section's last line that is not blank: blank lines that
        // part it from the next section stay after the new key.
        const Line &line = lines.at(place.last);
        bytes.insert(line.end, breakBeforeAppending(bytes, line.end) + keyLine);
    } else {
        bytes += breakBeforeAppending(bytes, bytes.size()) + '[' + section.trimmed().toUtf8() + "]\r\n" + keyLine;
    }
    return bytes;
}

void SettingsFile::writeString(const QString &section, const QString &key, const QString &value) const
{
    const auto failure = [this] {
        return Failure(QStringLiteral("Unable to write to ") + QFileInfo(m_fileName).fileName());
    };
    const QFileInfo info(m_fileName);
    QByteArray before;
    const bool existed = info.exists();
    if (existed) {
        std::optional<QByteArray> old = TextFile::readBytes(m_fileName);
        if (!old)
            throw failure(); // never replace a file whose lines could not be kept
        before = std::move(*old);
    } else if (!QDir().mkpath(info.absolutePath())) {
        throw failure();
    }

    const QByteArray bytes = withValue(before, section, key, value);
    // The change handler writes its marker on every keystroke: a value that is
    // already there costs no write (and no flush to disk).
    if (existed && bytes == before)
        return;

    if (!TextFile::replaceAtomically(m_fileName, bytes))
        throw failure();
}

bool SettingsFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<qint64> value = parseInteger(readString(section, key, QString()));
    return value ? *value != 0 : defaultValue;
}

void SettingsFile::writeBool(const QString &section, const QString &key, bool value) const
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Exactly the text given, no spaces: "0x"/"0X" and hexadecimal when longer
// than two characters, "$" and hexadecimal, or decimal with an optional sign.
// Hexadecimal takes up to 32 bits ("$FFFFFFFF" is 4294967295); decimal runs
// from -2147483648 to 4294967295, so a 32-bit value fits in either sign.
// Anything else, or a number out of that range, is no integer.
std::optional<qint64> SettingsFile::parseInteger(const QString &text)
{
    const QStringView view(text);
    if (view.size() > 2 && (view.startsWith(u"0x") || view.startsWith(u"0X")))
        return parseDigits(view.sliced(2), 16);
    if (view.startsWith(u'$'))
        return parseDigits(view.sliced(1), 16);
    if (view.startsWith(u'-')) {
        const std::optional<qint64> magnitude = parseDigits(view.sliced(1), 10);
        if (!magnitude || *magnitude > qint64(1) << 31)
            return std::nullopt;
        return -*magnitude;
    }
    if (view.startsWith(u'+'))
        return parseDigits(view.sliced(1), 10);
    return parseDigits(view, 10);
}
