#pragma once
// A throw-away program folder (the user hive lives there), translation into brackets, and
// the data mode and logon rights put back after each case.

#include "core/message_box.h"
#include "core/settings_record.h"
#include "core/settings_layout.h"
#include "support/temp_home.h"
#include "ui/access_rights.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace bv::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTranslateHook([](const QString& text) { return QStringLiteral("[") + text + QStringLiteral("]"); });
        SystemSettings().DataMode = 0;
        SetLogonRights(std::nullopt);
    }
    void TearDown() override
    {
        SetTranslateHook({});
        SystemSettings().DataMode = 0;
        SetLogonRights(std::nullopt);
    }
    // Saves a picture of a form for a look by eye (under BV_UI_GRAB_DIR when set).
    static void Grab(QWidget& form, const QString& name)
    {
        const QString dir = qEnvironmentVariable("BV_UI_GRAB_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        form.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    TempHome home_;
};

} // namespace bv::test
