#pragma once
// The locations form over the master tables of a throw-away program folder and a local store
// in it, with scripted message boxes.

#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "forms/frm_area.h"
#include "platform/message_service.h"
#include "platform/text8.h"
#include "shell/local_store.h"
#include "store_sql.h"
#include "support/temp_home.h"
#include "ui/grid_director.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace bv::test {

inline const QString kTestStore = QStringLiteral("Kestrum32DB");

class AreaForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kTestStore);
            db.setDatabaseName(home_.File(QStringLiteral("store.sqlite")));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(UpgradeLocalStore(db).Failed.isEmpty());
        }
    }
    void TearDown() override
    {
        form_.reset();
        QSqlDatabase::database(kTestStore, false).close();
        QSqlDatabase::removeDatabase(kTestStore);
        ShutdownCore();
        SetMessageService(previous_);
    }

    static QSqlDatabase Store() { return QSqlDatabase::database(kTestStore, false); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { ExecOn(Store(), sql, values); }
    static QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return ScalarOn(Store(), sql, values); }

    static void AddArea(int id)
    {
        AreaStruct area;
        InitLocationRecord(area);
        area.ID = quint16(id);
        FormatLocationName(area);
        ASSERT_TRUE(Tables().Areas->AddRecord(&area));
    }
    static void AddTerminal(int number, int area, int type = 1)
    {
        TillStruct till{};
        till.Number = quint16(number);
        till.Type = quint8(type);
        till.LocationID = area;
        WriteField(till.Name, QStringLiteral("Till %1").arg(number));
        ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
    }
    static AreaStruct* Working(TfrmArea& f, int id)
    {
        return reinterpret_cast<AreaStruct*>(GetListRecord(quint32(id), f.WorkingAreas()));
    }
    static TillStruct* WorkingTill(TfrmArea& f, int number)
    {
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, f.WorkingTerminals());) {
            auto* till = reinterpret_cast<TillStruct*>(r);
            if (till->Number == number)
                return till;
        }
        return nullptr;
    }
    static int RowOf(TfrmArea& f, int id)
    {
        const auto& rows = f.AreaRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == id)
                return int(i);
        return -1;
    }
    TfrmArea& Open()
    {
        form_ = std::make_unique<TfrmArea>(nullptr, kTestStore);
        form_->show();
        return *form_;
    }
    TfrmArea& Focus(int id)
    {
        form_->FocusAreaRow(RowOf(*form_, id));
        return *form_;
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& b : boxes_->Boxes())
            texts << b.text;
        return texts;
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    TempHome home_;
    std::unique_ptr<TfrmArea> form_;
};

} // namespace bv::test
