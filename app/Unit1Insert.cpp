// The Insert menu: today's HTML fragments in lower case with the caret where
// the text goes, lists and tables indented as the caret's line, and the
// selection wrapped in a tag.
#include <app/Unit1.h>

#include <core/Failure.h>
#include <editor/Editor.h>
#include <html/Fragments.h>
#include <html/Vocabulary.h>
#include <ui/ModalUi.h>

#include <QStringList>

// As the Tags menu does: a selection is replaced.
void TForm1::insertHtml(const QString &text, int caret)
{
    const int start = RichEdit1->selStart();
    RichEdit1->replaceSelection(text);
    RichEdit1->setSelStart(start + caret);
}

void TForm1::insertList(QStringView name)
{
    const Html::Fragment fragment = Html::list(name, RichEdit1->caretLineIndent());
    insertHtml(fragment.text, fragment.caret);
}

void TForm1::InsertTable1Click()
{
    const std::optional<TableSize> size = modalUi().askTableSize(this);
    if (!size)
        return;
    const Html::Fragment fragment = Html::table(size->rows, size->columns, RichEdit1->caretLineIndent());
    insertHtml(fragment.text, fragment.caret);
}

// The tags go around the selection in one change, which one undo takes back;
// the element is selected then, so that it can be wrapped again. With nothing
// selected the caret goes between the tags.
void TForm1::WrapInTag1Click()
{
    QStringList names;
    for (const Html::ElementInfo &element : Html::elements())
        names.append(QString::fromLatin1(element.name.data(), static_cast<qsizetype>(element.name.size())));
    const std::optional<QString> tag = modalUi().askTag(this, names);
    if (!tag || tag->trimmed().isEmpty())
        return;
    const auto tags = Html::wrappingTags(*tag);
    if (!tags)
        throw Failure(QStringLiteral("'%1' is not a valid tag").arg(tag->trimmed()));
    const int start = RichEdit1->selStart();
    const QString selected = RichEdit1->selectedText();
    const QString wrapped = tags->first + selected + tags->second;
    RichEdit1->replaceRange(start, RichEdit1->selLength(), wrapped);
    if (selected.isEmpty())
        RichEdit1->setSelStart(start + static_cast<int>(tags->first.size()));
    else
        RichEdit1->setSelection(start, static_cast<int>(wrapped.size()));
}
