#pragma once

#include "ScriptedModalUi.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>

#include <optional>

class QComboBox;
class QWidget;

// Every window of the program, created as at start-up (reached through
// Form1, Form2, ...) in a fresh environment with the modal questions
// scripted. The settings file holds the given bytes at start-up (by default:
// the first-run text was already shown; null: no file), and the working
// folder holds a first-run text when one is given.
struct ProgramWindows {
    explicit ProgramWindows(const QByteArray &settings = QByteArrayLiteral("[Desktop]\r\nNew=No\r\n"),
                            const std::optional<QByteArray> &firstRunText = std::nullopt);
    ~ProgramWindows();

    TestEnvironment environment;
    ScriptedModalUi ui;
};

// Picks the entry with this text (the first of that text) or in this row in a
// shown drop-down as the user does: the list opened and the entry clicked.
// False when the list has no such entry.
bool pickFromList(QComboBox *box, const QString &text);
bool pickRowFromList(QComboBox *box, int row);

// What a control shows: a label's or button's text, a group box's title, a
// drop-down's current text.
QString shownText(const QWidget *control);

// Whether a control stands where its design place says, scaled to the
// window's font (an empty design size checks the place alone); a test
// failure otherwise.
void compareDesignGeometry(const QWidget *control, QRect design);

// The object names of a window's controls that Tab reaches, in Tab's order,
// starting after the given one.
QStringList tabOrderAfter(QWidget *start);
