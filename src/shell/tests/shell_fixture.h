#pragma once
// A program folder, a clock the test sets, scripted message boxes and the fake module
// library, for the main window's tests.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "platform/message_service.h"
#include "platform/module_loader.h"
#include "platform/program_folder.h"
#include "shell/language.h"
#include "shell/shell_clock.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace bv::test {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBoxes_ = SetMessageService(boxes);
        Clock().Now = [this] { return now; };
        Clock().Ticks = [this] { return ticks; };
        qputenv("BV_FAKE_LOG", home.File(QStringLiteral("fake.log")).toLocal8Bit());
        UnloadAllLibraries();
        ResetModuleBindings();
        ResetLanguageBinding();
        ActivityWindowQueue().TakeAll();
    }
    void TearDown() override
    {
        ActivityWindowQueue().TakeAll();
        UnloadAllLibraries();
        ResetModuleBindings();
        ResetLanguageBinding();
        ResetClock();
        SetMessageService(previousBoxes_);
        for (const char* name : {"BV_FAKE_LOG", "BV_FAKE_VERSION", "BV_FAKE_DIALOG_OPEN"})
            qunsetenv(name);
    }

    // Puts the fake module library into the program folder as "X.so" for "X.dll".
    void InstallFake(const QString& dllName)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BV_SHELL_FAKE_MODULE), home.File(ModuleLoader::LibraryFileName(dllName))));
    }
    QStringList FakeCalls() const { return ReadText(home.File(QStringLiteral("fake.log"))).split('\n', Qt::SkipEmptyParts); }

    static QString ReadText(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Today's journal (the journal is named by the date of the write).
    QString Journal() const { return ReadText(home.File(ActivityJournalName())); }
    // Texts of the lines still queued.
    static QStringList Queued()
    {
        QStringList texts;
        std::lock_guard lock(ActivityWindowQueue().Mutex());
        auto lines = ActivityWindowQueue().TakeAll();
        for (const auto& l : lines) {
            texts << l.Text;
            ActivityWindowQueue().Add(l);
        }
        return texts;
    }

    TempHome home;
    std::shared_ptr<ScriptedMessageService> boxes = std::make_shared<ScriptedMessageService>();
    QDateTime now{QDate(2026, 12, 14), QTime(10, 0, 0, 100)};
    quint32 ticks = 100000;

private:
    std::shared_ptr<MessageService> previousBoxes_;
};

} // namespace bv::test
