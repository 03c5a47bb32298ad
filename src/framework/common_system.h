#pragma once
// The machine and the screen as the newer layer asks about them.

#include <QString>
#include <QStringList>

class QWidget;
class QKeyEvent;

namespace bv {

class TCommonSystem {
public:
    static QString WindowsUserName();     // the login name of the user running the program
    static QString WindowsComputerName(); // the host name
    static QString IPAddress();           // first IPv4 address of an interface that is up, else "127.0.0.1"
    static QString GetModulePath();       // full path of the running program
};

class TCommonGUI {
public:
    // Busy cursor for the whole application, and back (calls nest).
    static void CursorHourglass();
    static void CursorDefault();
    static void ComponentCursorHourglass(QWidget* control);
    static void ComponentCursorDefault(QWidget* control);

    // Questions through the message manager: true for OK / Yes.
    static bool ConfirmDialog(const QString& text);
    static bool ConfirmDialogYesNo(const QString& text);
    // The lines in a read-only memo window with an OK button; `readOnly` false lets the user edit them.
    static void MemoDialog(QStringList& lines, bool readOnly = true);

    // Enables or disables a control and colours it (window colour enabled, button face disabled).
    // A plain text editor is made read-only instead, unless `useEnabled` is set.
    static void ControlSetEnabled(QWidget* control, bool enabled, bool useEnabled = false);
    static void ControlSetEnabledRecursive(QWidget* control, bool enabled, bool useEnabled = false);

    // Key handler for combos: Backspace clears the choice. True when it handled the key.
    static bool OnKeyPressBackspaceClearCombo(QWidget* combo, QKeyEvent* event);
};

} // namespace bv
