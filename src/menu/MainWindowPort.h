#pragma once

#include <QString>

class WriteSession;

// What the voice menu may ask of the main window. MainForm implements it; tests fake it.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    virtual void updateList() = 0;
    virtual void updateTree() = 0;
    virtual void openDialog() = 0;
    virtual void closeDialog() = 0;
    virtual void switchColor() = 0;
    virtual void switchFontSize() = 0;
    // true: maximised, false: normal.
    virtual void setMaximized(bool maximized) = 0;
    // Progress bar width as a fraction of the message box (0 hides it).
    virtual void setProgress(double fraction) = 0;
    // The message box: its text and highlighted range.
    virtual void setMessageText(const QString &text, int sel_start, int sel_len) = 0;
    // Number of lines in the item list and its selected line (0-based).
    virtual int listCount() const = 0;
    virtual void setListSelection(int row) = 0;
    // The single-line edit dialog; returns the trimmed text after OK, empty after cancel.
    virtual QString lineEditDialog(const QString &caption, const QString &comment, const QString &preset) = 0;
    // The find dialog: the text typed, or "__escape_cancel__" when cancelled.
    virtual QString findDialog() = 0;
    // The write dialog over session, shown modally until it closes.
    virtual void writeDialog(WriteSession &session) = 0;
    // The edit-mode viewer on this text, the caret at curPos; returns when it has closed.
    virtual void editModeViewer(const QString &text, int curPos) = 0;
    // False when there is no clipboard to take the text (then nothing was copied).
    virtual bool setClipboardText(const QString &text) = 0;
    // C/Migemo as probed at start: whether it answered, and a romaji query (UTF-8 pattern).
    virtual bool migemoLoaded() const = 0;
    virtual QString migemoQuery(const QString &text) = 0;
};
