#pragma once

#include <QObject>

#include <vector>

class ScintillaView;

// The column of a place in its line: characters from the line's start, a
// tab reaching the next multiple of the engine's tab width. Counting the
// whole line on every key would be slow on a page of one long line, so the
// columns of the last line asked about are kept at steps along it, and a
// change of the text drops only those after it: the column at the caret
// costs at most one step's counting per key.
class LineColumns : public QObject {
    Q_OBJECT

public:
    explicit LineColumns(ScintillaView &view);

    // From 0, for an engine position.
    long columnAt(long position);

private:
    struct Step {
        long position;
        long column;
    };
    void changedFrom(long position);

    ScintillaView &m_view;
    // The line the steps belong to (its start), -1 for none; the first step is
    // its start.
    long m_lineStart = -1;
    std::vector<Step> m_steps;
};
