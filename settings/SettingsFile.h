#pragma once

#include <QString>

#include <optional>

// A settings file in the classic sectioned text format ("[Section]" lines,
// "Key=Value" lines). Holds nothing but the file's name: every read goes to
// the file and every write reaches it at once, so several objects on the same
// file always agree. Section and key names match without regard to case.
class SettingsFile {
public:
    explicit SettingsFile(QString fileName) : m_fileName(std::move(fileName)) {}

    const QString &fileName() const { return m_fileName; }

    // The value after "=" (at most 1023 characters), or the default when the
    // key or the file is missing. Of a large file only as much is read as
    // the section needs, when it ends in the file's first megabyte.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Replaces the key's value in place, or adds the key at the end of its
    // section (adding section, folder and file when missing); every other
    // line stays as it was. Throws Failure("Unable to write to <file name>").
    void writeString(const QString &section, const QString &key, const QString &value) const;

    // Yes/no values: read as an integer (non-zero is yes; empty or not an
    // integer gives the default), written as "1" or "0".
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    void writeBool(const QString &section, const QString &key, bool value) const;

    // The same rules over a file's bytes: the key's value, nothing when the
    // key is missing; and the bytes with the key written.
    static std::optional<QString> valueIn(const QByteArray &bytes, const QString &section, const QString &key);
    static QByteArray withValue(QByteArray bytes, const QString &section, const QString &key, const QString &value);

    // The integer reading rule of yes/no values: "0x"/"0X" hexadecimal when
    // longer than two characters, "$" hexadecimal, or decimal.
    static std::optional<qint64> parseInteger(const QString &text);

private:
    QString m_fileName;
};
