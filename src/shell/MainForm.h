#pragma once

#include <QMainWindow>
#include <QPalette>
#include <optional>
#include <functional>

#include "dialogs/DialogContext.h"
#include "shell/MainView.h"

#include "shell/SelectionColors.h"

class BoardTree;
class CounterBar;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class UserSettings;
class ConfigStore;
class KeyHook;
class MainLoop;
class VoiceMenu;

// The main window: shows what the voice says (tree of boards, item list, message box,
// counters, indicators) and forwards keys and window events to MainLoop.
class MainForm final : public QMainWindow, public MainView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainForm)
public:
    MainForm(UserSettings &settings, ConfigStore &config, QWidget *parent = nullptr);
    ~MainForm() override;

    // The logic and the voice menu exist after the window (they need it as their view).
    void attach(MainLoop *loop, VoiceMenu *vmenu, KeyHook *hook);
    // What ending the program does; by default the event loop ends.
    void setTerminate(std::function<void()> terminate) { m_terminate = std::move(terminate); }
    // Where no window can be seen: the one-line boxes ask through this instead (caption,
    // comment, preset; nothing when cancelled).
    using TextPrompt = std::function<std::optional<QString>(const QString &, const QString &, const QString &)>;
    void setTextPrompt(TextPrompt prompt) { m_textPrompt = std::move(prompt); }
    // What the find, line-edit and viewer dialogs speak and play through; without it they
    // are not shown (a line box answers empty, a find is cancelled).
    void setDialogContext(const DialogContext &ctx) { m_dialogs.emplace(ctx); }
    // Restores the last placement ("FormLocation/MainForm") and applies the colour scheme.
    void restorePlacement();

    // MainWindowPort
    void updateList() override;
    void updateTree() override;
    void openDialog() override;
    void closeDialog() override;
    void switchColor() override;
    void switchFontSize() override;
    void setMaximized(bool maximized) override;
    void setProgress(double fraction) override;
    int listCount() const override;
    void setListSelection(int row) override;
    QString lineEditDialog(const QString &caption, const QString &comment, const QString &preset) override;
    QString findDialog() override;
    void writeDialog(WriteSession &session) override;
    void editModeViewer(const QString &text, int curPos) override;
    bool setClipboardText(const QString &text) override;
    bool migemoLoaded() const override;
    QString migemoQuery(const QString &text) override;

    // MainView
    void setCaption(const QString &caption) override;
    void updateCounters(int current, int total, bool reading) override;
    void setLevels(int vol, int spd, int pitch) override;
    void setOnlineIndicator(bool online) override;
    void setSpeakingIndicator(bool speaking) override;
    void fillTree() override;
    void setMessageText(const QString &text, int sel_start, int sel_len) override;
    void setMessageSelection(int sel_start, int sel_len) override;
    void setMessageExpanded(bool expanded) override;
    void scrollMessageBox(bool pageDown) override;
    void setFaceVisible(bool visible) override;
    Foreground foregroundState() const override;
    qint64 foregroundPid() const override;
    QString foregroundCaption() const override;
    bool isMinimized() const override;
    void minimize() override;
    void moveMouseToAnchor() override;
    bool isNormalWindow() const override;
    void moveAnchorTo(int x, int y) override;
    void bringToFront() override;
    void setHookEnabled(bool enable) override;
    void restoreSystemColors() override;
    void savePlacement() override;
    void terminate() override;

    // Height in pixels of one line of the message box's font (the dialogs lay out by it).
    int textHeight() const;

    // For tests: the visible texts (the message box's without the face drawn beside it).
    QStringList listLines() const;
    QString messageText() const;
    QPair<int, int> messageSelection() const; // start and length
    QString captionText() const { return windowTitle(); }
    const CounterBar *counterBar() const { return m_counterBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureWidgets();
    void applyWidgetColors();
    void applyFontSize();
    // The point the pointer rests on, in the window's coordinates: the list column's left
    // edge (2 twips right of the tree), half-way down.
    QPoint anchorPoint() const;
    // The message box one line high with the list below it, or grown over the list.
    void layOutMessageBox();
    void selectMenuRow();

    UserSettings &m_settings;
    ConfigStore &m_config;
    MainLoop *m_loop = nullptr;
    VoiceMenu *m_vmenu = nullptr;
    KeyHook *m_hook = nullptr;

    BoardTree *m_boardTree = nullptr;
    CounterBar *m_counterBar = nullptr;
    QListWidget *m_itemList = nullptr;
    QPlainTextEdit *m_messageBox = nullptr;
    QLabel *m_face = nullptr;

    SelectionColors m_selectionColors;
    bool m_expanded = false;
    int m_progressWidth = -1;
    QString m_messageText; // the box's text, without the face, with its "\r\n" line breaks
    int m_faceLength = 0;  // characters of the face taken off the start of the text given
    TextPrompt m_textPrompt;
    std::optional<DialogContext> m_dialogs;
    std::function<void()> m_terminate;
};
