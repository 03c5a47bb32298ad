#pragma once
// The service behind every message box: a real dialog in the window program, the
// default answer and a logged line when headless, scripted answers in tests.

#include <QString>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace bv {

// Buttons, icons and default button as message boxes take them.
enum MessageBoxFlag : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
};

// The button that closed the box.
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The buttons a box with these flags shows, in order, and the one Enter presses.
std::vector<int> MessageBoxButtons(unsigned flags);
int DefaultMessageBoxAnswer(unsigned flags);
// The caption of a button ("OK", "Cancel", "Yes" ...).
QString MessageBoxButtonName(int id);

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int Show(const QString& text, const QString& caption, unsigned flags) = 0;
};

// A modal Qt dialog, always shown from the main thread.
class QtMessageService : public MessageService {
public:
    int Show(const QString& text, const QString& caption, unsigned flags) override;
};

// No one to ask: logs the box and answers with its default button.
class HeadlessMessageService : public MessageService {
public:
    int Show(const QString& text, const QString& caption, unsigned flags) override;
};

// For tests: answers from a queue (the default button when empty) and records every box.
class ScriptedMessageService : public MessageService {
public:
    struct Shown {
        QString text, caption;
        unsigned flags;
        int answer;
    };
    void Answer(int result);
    int Show(const QString& text, const QString& caption, unsigned flags) override;
    std::vector<Shown> Boxes() const;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<Shown> shown_;
};

// The service in use (headless until the program installs another). Returns the previous one.
std::shared_ptr<MessageService> SetMessageService(std::shared_ptr<MessageService> service);
std::shared_ptr<MessageService> CurrentMessageService();

// Shows a box through the service in use; returns the button.
int ShowMessage(const QString& text, const QString& caption, unsigned flags = MB_OK);

} // namespace bv
