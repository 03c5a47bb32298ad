#pragma once
// The older layer's one message box and the translation every screen text passes through.

#include "platform/message_service.h"

#include <QString>
#include <functional>

class QWidget;

namespace bv {

// Shows a box (flags as MB_ values) and returns the button pressed (IDOK, IDCANCEL, IDYES, ...).
// Text and caption come translated. While a newer-layer box is installed (database mode
// with the application manager up) it answers instead; otherwise the platform service does.
int ShowMessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// The newer layer's message manager, installed in database mode once the application
// manager runs; empty to go back to the platform box.
using MessageBoxHook = std::function<int(const QString& text, const QString& caption, unsigned flags)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Maps the newer layer's answers to what the older callers test: OK/Cancel boxes give
// 1 for OK else 0; Yes/No (and Yes/No/Cancel) boxes 6 for Yes else 0; any other box 1.
int NewerLayerAnswer(unsigned flags, bool confirmed);

// Every user-interface text goes through here. The main window installs the language
// module's translation; without one the text is returned as given.
QString TranslateText(const QString& text);
using TranslateHook = std::function<QString(const QString& text)>;
void SetTranslateHook(TranslateHook hook);

// Opens the help file with the desktop's viewer. Command 2 asks for the index at the
// keyword `data` (the viewer opens the file; it has no index to go to). HH_CLOSE_ALL with
// no file closes nothing here. 0 when no viewer or no file is there, else 1.
constexpr int HH_DISPLAY_INDEX = 2;
constexpr int HH_CLOSE_ALL = 0x12;
int ShowHtmlHelp(void* window, const QString& file, int command, const QString& data);

// Raises and activates the window; true when it is the active window afterwards.
bool BringWindowToFront(QWidget* window);

} // namespace bv
