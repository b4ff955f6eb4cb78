// The page's encoding: the file read again in another, the page saved in
// another, and the question before a page is converted to UTF-8.
#include <app/Unit1.h>

#include "DocumentFile.h"
#include "MainStatusBar.h"

#include <ui/Guard.h>
#include <ui/ModalUi.h>

#include <QAction>
#include <QMenu>

#include <array>

namespace {

using TextCodec::Encoding;

// The encodings as the File menu offers them: object-name suffix and caption.
struct EncodingItem {
    Encoding encoding;
    QStringView name;
    QStringView caption;
};

constexpr std::array<EncodingItem, 6> kEncodingItems = {{
    {Encoding::Utf8, u"Utf8", u"&UTF-8"},
    {Encoding::Utf8WithMark, u"Utf8WithMark", u"UTF-8 with B&OM"},
    {Encoding::Windows1252, u"Windows1252", u"&Windows-1252"},
    {Encoding::Iso8859_15, u"Iso8859_15", u"&ISO-8859-15"},
    {Encoding::Utf16LE, u"Utf16LE", u"UTF-16 &LE"},
    {Encoding::Utf16BE, u"Utf16BE", u"UTF-16 &BE"},
}};

} // namespace

void TForm1::fillReopenMenu(QMenu &menu)
{
    for (const EncodingItem &item : kEncodingItems) {
        // Reading as UTF-8 finds a mark by itself.
        if (item.encoding == Encoding::Utf8WithMark)
            continue;
        QAction *action = menu.addAction(item.caption.toString());
        action->setObjectName(QStringLiteral("Reopen") + item.name.toString());
        connect(action, &QAction::triggered, this,
                guarded(this, [this, encoding = item.encoding] { reopenWithEncoding(encoding); }));
    }
    m_reopenMenu = menu.menuAction();
    m_reopenMenu->setEnabled(false);  // until there is a file to read again
}

void TForm1::fillSaveWithEncodingMenu(QMenu &menu)
{
    for (const EncodingItem &item : kEncodingItems) {
        QAction *action = menu.addAction(item.caption.toString());
        action->setObjectName(QStringLiteral("SaveWith") + item.name.toString());
        connect(action, &QAction::triggered, this,
                guarded(this, [this, encoding = item.encoding] { saveWithEncoding(encoding); }));
    }
}

// Reading again drops the page as Open does: the modified prompt first.
void TForm1::reopenWithEncoding(Encoding encoding)
{
    if (isUntitled() || promptToSaveChanges() != ChangesPrompt::GoOn)
        return;
    showDocument(CurrentFile, m_document->read(CurrentFile, encoding));
}

void TForm1::saveWithEncoding(Encoding encoding)
{
    m_document->chooseEncoding(encoding);
    setEncoding(encoding);
    Save();
}

std::optional<Encoding> TForm1::encodingToWrite(const QStringList &lines)
{
    const Encoding encoding = m_document->encoding();
    if (TextCodec::canEncode(lines, encoding))
        return encoding;
    const QString question = TextCodec::name(encoding)
        + QStringLiteral(" cannot hold some characters of this page.\rSave the whole page as UTF-8 instead?");
    if (!modalUi().askQuestion(this, question))
        return std::nullopt;
    return Encoding::Utf8;
}

void TForm1::setEncoding(Encoding encoding, bool nearlyUtf8)
{
    m_document->setEncoding(encoding);
    QString text = TextCodec::name(encoding);
    if (nearlyUtf8)
        text += QStringLiteral(" (nearly UTF-8: File > Reopen with Encoding > UTF-8)");
    StatusBar1->showEncoding(text);
}
