#include <html/BodyTag.h>

using namespace Qt::StringLiterals;

namespace Html {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The offset just after the '>' that ends a tag whose attributes start at
// from, read as HTML reads them: a value in quotes (after '=') runs to its
// closing quote whatever it holds; -1 when the text ends first.
qsizetype endOfTag(QStringView text, qsizetype from)
{
    enum class State { Attributes, BeforeValue, UnquotedValue };
    State state = State::Attributes;
    for (qsizetype pos = from; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'>')
            return pos + 1;
        switch (state) {
        case State::Attributes:
            if (c == u'=')
                state = State::BeforeValue;
            break;
        case State::BeforeValue:
            if (c == u'"' || c == u'\'') {
                const qsizetype closingQuote = text.indexOf(c, pos + 1);
                if (closingQuote < 0)
                    return -1;
                pos = closingQuote;
                state = State::Attributes;
            } else if (!isSpace(c)) {
                state = State::UnquotedValue;
            }
            break;
        case State::UnquotedValue:
            if (isSpace(c))
                state = State::Attributes;
            break;
        }
    }
    return -1;
}

} // namespace

QString bodyTag(const BodyColors &colors)
{
    return u"<BODY BGCOLOR=\""_s + colors.BodyBgColor + u"\" TEXT=\""_s + colors.BodyTextColor + u"\" LINK=\""_s
        + colors.BodyLinkColor + u"\" VLINK=\""_s + colors.BodyVLinkColor + u"\" ALINK=\""_s + colors.BodyALinkColor
        + u"\">"_s;
}

std::optional<BodyTagPlace> findBodyTag(QStringView page)
{
    constexpr QStringView opening = u"<BODY";
    const qsizetype start = page.indexOf(opening, 0, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = endOfTag(page, start + opening.size());
    if (end < 0)
        return std::nullopt;
    return BodyTagPlace{int(start), int(end - start)};
}

} // namespace Html
