// The HTML scanners over any text, as UTF-16 and as the UTF-8 bytes the
// editor holds (which need not be UTF-8 at all): the tag scanner, the page's
// structure (pairs, balance, the match at the caret), the closing tag "</"
// completes, what is being typed at the caret, the brackets of a script or a
// style sheet of its own, the body tag's place, the parts of a style sheet
// and the tree a browser builds from the page. Tokens and ranges stay within
// the text and move forward, so one pass ends.
#include "FuzzCheck.h"

#include "Elements.h"
#include "TagScanner.h"

#include <core/TextCodec.h>
#include <html/BodyTag.h>
#include <html/CodeBrackets.h>
#include <html/Completion.h>
#include <html/ElementTree.h>
#include <html/PageStructure.h>
#include <html/StyleSheet.h>

namespace {

template <typename Text>
void scan(Text text)
{
    const int length = static_cast<int>(text.size());

    // The scanner alone, told that each element's content is what its name
    // gives outside SVG and MathML.
    Html::TagScanner<Text> scanner(text);
    Html::Token token;
    int previousEnd = 0;
    int tokens = 0;
    while (scanner.next(token)) {
        if (token.kind == Html::Token::OpeningTag)
            scanner.contentFollows(token, Html::Element::named(text.sliced(token.nameStart, token.nameLength)).content());
        // Only the raw text of an element left open at the end may be empty.
        FUZZ_CHECK(token.start >= previousEnd && token.end <= length);
        FUZZ_CHECK(token.end > token.start || (token.kind == Html::Token::RawText && token.end == length));
        FUZZ_CHECK(++tokens <= length + 1);
        previousEnd = token.end;
    }

    const Html::PageStructure structure(text);
    const Html::Problems &problems = structure.problems();
    for (const Html::Problem &problem : problems)
        FUZZ_CHECK(problem.range.start >= 0 && problem.range.end() <= length && !problems.reason(problem).isEmpty());
    // A few caret places: the ends and a spread between them.
    for (int i = 0; i <= 8; ++i) {
        const int offset = length * i / 8;
        if (const std::optional<Html::Match> match = structure.matchAt(offset)) {
            FUZZ_CHECK(match->here.start >= 0 && match->here.end() <= length);
            FUZZ_CHECK(match->partner.start >= 0 && match->partner.end() <= length);
        }
        Html::closingTagCompletion(text, offset);
        // What is being typed there: a name that ends at the caret, read
        // from the start or from any place a reading gave.
        QList<int> places;
        const Html::CompletionContext context = Html::completionContext(text, offset, 0, &places);
        if (context.kind != Html::CompletionContext::Nothing)
            FUZZ_CHECK(context.nameStart >= 0 && context.nameStart <= offset);
        for (const int place : places)
            FUZZ_CHECK(place > 0 && place <= offset && Html::completionContext(text, offset, place) == context);
        for (const Html::CompletionEntry &entry : Html::completionEntries(context))
            Html::completionText(context, entry.name);
    }

    for (const auto language : {Html::CodeBrackets::Script, Html::CodeBrackets::StyleSheet}) {
        const Html::CodeBrackets brackets(text, language);
        for (int i = 0; i <= 8; ++i) {
            const std::optional<Html::Match> match = brackets.matchAt(length * i / 8);
            if (!match)
                continue;
            FUZZ_CHECK(match->partner.start >= 0 && match->partner.end() <= length);
            // Its partner is matched with it.
            const std::optional<Html::Match> back = brackets.matchAt(match->partner.end());
            FUZZ_CHECK(back && back->partner.start == match->here.start);
        }
    }

    int partEnd = 0;
    for (const Html::StyleSheetPart &part : Html::styleSheetParts(text, 0, length)) {
        FUZZ_CHECK(part.range.start >= partEnd && part.range.end() <= length);
        partEnd = part.range.end();
    }
}

// The tree of the page in tree order, each element within the text and
// within the one it is in; matched with itself, each element stands for
// itself, and with the tree of the text's first half only elements of the
// same name stand for each other.
void buildTree(QStringView text)
{
    const int length = static_cast<int>(text.size());
    const Html::ElementTree tree = Html::ElementTree::ofPage(text);
    int previousStart = 0;
    for (int i = 0; i < tree.size(); ++i) {
        const Html::Range extent = tree.extent(i);
        FUZZ_CHECK(extent.start >= previousStart && extent.length >= 0 && extent.end() <= length);
        previousStart = extent.start;
        if (const int parent = tree.parent(i); parent >= 0)
            FUZZ_CHECK(parent < i && tree.extent(parent).end() >= extent.end());
        if (!tree.isImplied(i))
            FUZZ_CHECK(tree.tag(i).start == extent.start && tree.elementWithTagAt(extent.start) >= 0);
    }
    for (int i = 0; i <= 8; ++i) {
        const int element = tree.elementAt(length * i / 8);
        FUZZ_CHECK(element >= -1 && element < tree.size());
    }
    const std::vector<int> itself = tree.counterparts(tree);
    for (int i = 0; i < tree.size(); ++i)
        FUZZ_CHECK(itself[static_cast<size_t>(i)] == i);
    const Html::ElementTree half = Html::ElementTree::ofPage(text.first(length / 2));
    const std::vector<int> inHalf = tree.counterparts(half);
    for (int i = 0; i < tree.size(); ++i) {
        const int other = inHalf[static_cast<size_t>(i)];
        FUZZ_CHECK(other >= -1 && other < half.size() && (other < 0 || half.name(other) == tree.name(i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = TextCodec::decodeText(bytes);
    scan(QStringView(text));
    scan(bytes);
    buildTree(text);

    const int length = static_cast<int>(text.size());
    if (const std::optional<Html::BodyTagPlace> body = Html::findBodyTag(text))
        FUZZ_CHECK(body->start >= 0 && body->length > 0 && body->start + body->length <= length);
    return 0;
}
