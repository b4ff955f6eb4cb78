#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Html {

// What is being typed at a place of a page, as far as completing it goes.
struct CompletionContext {
    enum Kind {
        Nothing,
        ElementName,         // after "<"
        AttributeName,       // in a start tag, after its name and a space
        CharacterReference,  // after "&"
    };
    Kind kind = Nothing;
    // Where the name typed so far starts, and what it is (it may be empty).
    int nameStart = 0;
    QString typed;
    // For an attribute: the element of the tag as it is spelt, and the
    // attributes the tag already has, in lower case.
    QString element;
    QStringList written;

    friend bool operator==(const CompletionContext &, const CompletionContext &) = default;
};

// Places a page can be read from without what comes before them (outside
// any tag, comment, script or style) are about this many units apart.
constexpr int completionReadingSpacing = 16 * 1024;

// What is being typed at offset, read from the markup before it: from the
// start of the text, or from a place an earlier reading found, which holds
// for as long as the text before it stays as it is. The places passed on
// the way are added to places, when given. Nothing is completed inside a
// comment, a script, a style sheet, a closing tag or an attribute's value;
// only character references inside a title or a text area. Offsets count
// UTF-16 code units of text, or bytes of utf8.
CompletionContext completionContext(QStringView text, int offset, int from = 0, QList<int> *places = nullptr);
CompletionContext completionContext(QByteArrayView utf8, int offset, int from = 0, QList<int> *places = nullptr);

// Whether typing that character, the last before the context's end, opens
// the list by itself: a letter after "<" or "&", a space in a start tag, or
// the first letter of an attribute's name.
bool opensAsTyped(const CompletionContext &context, QChar typed);

// An entry of the completion list: the name, and what it is.
struct CompletionEntry {
    QString name;
    QString note;
    friend bool operator==(const CompletionEntry &, const CompletionEntry &) = default;
};

// The names that go on from what is typed, in order. Element and attribute
// names follow the case typed (in capitals when every letter typed is one;
// attributes before a letter is typed, the case of the tag's name);
// character references are what they are, their case telling them apart.
QList<CompletionEntry> completionEntries(const CompletionContext &context);

// What taking an entry writes in place of the name typed so far, and where
// in it the caret goes: an element with its ">", an attribute with ="" and
// the caret between the quotes, a character reference with its ";". What
// already follows the caret (following) is not written twice.
struct CompletionText {
    QString text;
    int caret = 0;
    friend bool operator==(const CompletionText &, const CompletionText &) = default;
};
CompletionText completionText(const CompletionContext &context, const QString &name, QChar following = QChar());

} // namespace Html
