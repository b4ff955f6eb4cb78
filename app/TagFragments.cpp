/*
 * Holds the menu's fragments as one list, built on the first call and handed out by reference, so
 * that later calls cost nothing and the reference stays valid.
 */
#include "TagFragments.h"

const QList<TagFragment> &tagFragments()
{
    // The last number counts the characters right of the caret: 5 is the length of the closing H1
    // tag, 10 the closing CENTER tag of 9 and one of the two spaces, and 0 leaves the caret behind
    // the insertion.
    static const QList<TagFragment> fragments = {
        {QStringLiteral("H11"), QStringLiteral("H1"), QStringLiteral("<H1></H1>"), 5},
        {QStringLiteral("H21"), QStringLiteral("H2"), QStringLiteral("<H2></H2>"), 5},
        {QStringLiteral("H31"), QStringLiteral("H3"), QStringLiteral("<H3></H3>"), 5},
        {},
        {QStringLiteral("BR1"), QStringLiteral("Break"), QStringLiteral("<BR>"), 0},
        {QStringLiteral("CENTER1"), QStringLiteral("Center"), QStringLiteral("<CENTER>  </CENTER>"), 10},
        {QStringLiteral("Comment1"), QStringLiteral("Comment"), QStringLiteral("<!--  -->"), 4},
        {QStringLiteral("HR1"), QStringLiteral("Horizontal Rule"), QStringLiteral("<HR>"), 0},
        {QStringLiteral("NB1"), QStringLiteral("Non-breaking Space"), QStringLiteral("&nbsp;"), 0},
        {QStringLiteral("P1"), QStringLiteral("Paragraph"), QStringLiteral("<P>"), 0},
        {},
        {QStringLiteral("Font1"), QStringLiteral("Font Size +1"), QStringLiteral("<FONT SIZE=\"+1\"></FONT>"), 7},
        {QStringLiteral("Font2"), QStringLiteral("Font Size -1"), QStringLiteral("<FONT SIZE=\"-1\"></FONT>"), 7},
    };
    return fragments;
}
