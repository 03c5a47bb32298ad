#pragma once
// The cash-up dialog over the master tables of a throw-away program folder and its local store,
// with scripted message boxes and tips rows as payment threads leave them.

#include "core/activity_log.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "forms/frm_cash_up.h"
#include "payments/drink_limit.h"
#include "payments/store_tip.h"
#include "platform/message_service.h"
#include "platform/text8.h"
#include "shell/local_store.h"
#include "store_sql.h"
#include "support/temp_home.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace bv::test {

inline const QString kCashUpStore = QStringLiteral("Kestrum32DB");
inline const QByteArray kTestCard = "4761739001010010";

class CashUpForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        OpenMasterTables();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kCashUpStore);
        db.setDatabaseName(home_.File(QStringLiteral("store.sqlite")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(UpgradeLocalStore(db).Failed.isEmpty());
        SetPaymentsLocalStore(kCashUpStore);
        Exec(QStringLiteral("INSERT INTO Clerks (ID, Name, Type, Password) VALUES (3, 'Ann', 1, 1), (8, 'Bob', 1, 2)"));
    }
    void TearDown() override
    {
        form_.reset();
        QSqlDatabase::database(kCashUpStore, false).close();
        QSqlDatabase::removeDatabase(kCashUpStore);
        ShutdownCore();
        SetMessageService(previous_);
    }

    static QSqlDatabase Store() { return QSqlDatabase::database(kCashUpStore, false); }
    static void Exec(const QString& sql, const QVariantList& values = {}) { ExecOn(Store(), sql, values); }
    static QVariant Scalar(const QString& sql, const QVariantList& values = {}) { return ScalarOn(Store(), sql, values); }
    static QString Day(const QDate& d, const char* time = "10:00:00")
    {
        return d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
    }
    // A tips row; a card tip gets its number masked and, with the expiry, enciphered as the
    // approval store leaves them.
    static int AddTip(const QString& when, int type, int state, int tip, int auth = 0, int till = 0, int ref = 0,
                      int clerk = 0)
    {
        Exec(QStringLiteral("INSERT INTO tblTips (DateTime, State, RefID, TillID, LocationID, ClerkID, CardNumber, "
                            "ExpiryString, Authorisation, SaleTotal, Tendered, TaxTotal, TipAmount, PriorAuthAmount, "
                            "TipType, TableID, StringAuthorisation) VALUES (?, ?, ?, ?, 0, ?, ?, '', ?, 2500, 2500, 200, ?, 0, ?, 7, ?)"),
             {when, state, ref, till, clerk, type == 0 ? QStringLiteral("476173******0010") : QString(), auth, tip, type,
              QStringLiteral("%1").arg(auth, 6, 10, QLatin1Char('0'))});
        const int id = Scalar(QStringLiteral("SELECT max(ID) FROM tblTips")).toInt();
        if (type == 0) {
            const QByteArray key = LocalCardKey(kCashUpStore);
            Exec(QStringLiteral("UPDATE tblTips SET CardNumberEncrypted = ?, ExpiryEncrypted = ? WHERE ID = ?"),
                 {SealCardValue(key, kTestCard, id), SealCardValue(key, "1228", id), id});
        }
        return id;
    }
    static void AddTerminal(int number, int area, const char* name = nullptr)
    {
        TillStruct till{};
        till.Number = quint16(number);
        till.Type = 1;
        till.LocationID = area;
        WriteField(till.Name, name ? QString::fromLatin1(name) : QStringLiteral("Till %1").arg(number));
        ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
    }
    static TillStruct* Terminal(int number)
    {
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, Tables().Terminals);) {
            auto* till = reinterpret_cast<TillStruct*>(r);
            if (till->Number == number)
                return till;
        }
        return nullptr;
    }
    static void AddProduct(int id, const char* name, int category = 1)
    {
        ProdStruct p{};
        p.Reset();
        p.ID = quint16(id);
        WriteField(p.Name, 20, QString::fromLatin1(name));
        p.Category = quint16(category);
        ASSERT_TRUE(Tables().Products->AddRecord(&p));
    }

    TfrmCashUp& Open(bool allowDelete = true)
    {
        form_ = std::make_unique<TfrmCashUp>(nullptr, allowDelete, 42, kCashUpStore);
        form_->show();
        return *form_;
    }
    // A cell edited through the grid's model, as the grid commits an editor.
    static void EditCell(TDevExQuantumGridDirector* grid, int row, const QString& column, const QVariant& value)
    {
        QTableView* view = grid->GridView();
        int c = 0;
        while (grid->FieldNameByIndex(c) != column)
            ++c;
        view->model()->setData(view->model()->index(row, c), value, Qt::EditRole);
    }
    static void Focus(TDevExQuantumGridDirector* grid, int row)
    {
        QTableView* view = grid->GridView();
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    QString JournalText() const
    {
        QFile f(home_.File(ActivityJournalName()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    TempHome home_;
    std::unique_ptr<TfrmCashUp> form_;
};

} // namespace bv::test
