#pragma once
// A program folder, a clock the test sets, scripted message boxes and the fake module
// library, for the main window's tests.

#include "core/activity_log.h"
#include "core/library_binding.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/settings_record.h"
#include "links/ethernet_links.h"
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
        savedSettings_ = SystemSettings();
    }
    void TearDown() override
    {
        SystemSettings() = savedSettings_;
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

    // The statistics panels the links put on the status bar, as they lay them out.
    static QList<TStatusPanelLayout> StatisticsPanels()
    {
        return {{QStringLiteral("zpnlTillsOnline"), QStringLiteral("stxtTillsOnline"), QStringLiteral("Terminal(s) online"), 110, 10, -1},
                {QStringLiteral("zpnlSales"), QStringLiteral("stxtSales"), QStringLiteral("Sales total"), 50, 10, -1},
                {QStringLiteral("zpnlTransactions"), QStringLiteral("stxtTransactions"), QStringLiteral("Transaction count"), 50, 10, -1},
                {QStringLiteral("zpnlTransactionsPSec"), QStringLiteral("stxtTransactionsPSec"),
                 QStringLiteral("Transaction per second"), 50, 10, -1}};
    }

private:
    std::shared_ptr<MessageService> previousBoxes_;
    SystemSettingsStruct savedSettings_{};
};

} // namespace bv::test
