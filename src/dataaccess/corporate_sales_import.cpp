#include "dataaccess/corporate_sales_import.h"

#include "dataaccess/global_database.h"
#include "dataaccess/sarnveld_interface.h"
#include "framework/bo_sql.h"
#include "framework/db_director.h"
#include "framework/message_manager.h"
#include "objects/sales/media.h"
#include "objects/sales/sale.h"
#include "objects/venue/location.h"
#include "objects/venue/location_links.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>

namespace bv {

namespace {

constexpr int kLogicalOffset = 1000;

void Report(const QString& text) { VemraMessages().Show(text, vmkError); }

QList<QVariantMap> Rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw Exception(q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Exception(q.lastError().text());
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
        rows << row;
    }
    return rows;
}

QVariant Get(const QVariantMap& row, const char* column) { return row.value(QString::fromLatin1(column).toLower()); }

// A file a delivery brings: an SQLite database, by its first bytes.
bool IsSQLiteFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Folders directly inside, never through a link.
QStringList SubFolders(const QString& folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& e : entries)
        if (!e.isSymLink())
            out << e.absoluteFilePath();
    return out;
}

int IDOf(const QString& table, int logicalID)
{
    auto q = BoRunOn(GlobalDirector(), QStringLiteral("ProcessSale"),
                     BoSql{QStringLiteral("select ID from ") + table + QStringLiteral(" where LogicalID = ?")}.Bind(logicalID));
    return q->IsSuccessful() && !q->IsEmpty() ? q->Field(0).AsInteger() : 0;
}

bool WriteFailed(const TBASEObject& o) { return o.DB()->PersistentState() == psLoadErr; }

} // namespace

int TFennaroSalesQueue::InitializePath(const QString& root, const TSaleReceiptCallback& callback)
{
    callback_ = callback;
    Imported.clear();
    if (!QFileInfo(root).isDir())
        return 1;
    for (const QString& first : SubFolders(root))
        for (const QString& delivery : SubFolders(first)) {
            const QFileInfoList files = QDir(delivery).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
            if (files.isEmpty())
                continue;
            // A fresh folder per delivery: nothing of an earlier one is read.
            QTemporaryDir temporary;
            if (!temporary.isValid()) {
                Report(QStringLiteral("ProcessSales : no temporary folder for the delivery ") + delivery);
                continue;
            }
            QString database;
            for (const QFileInfo& f : files) {
                const QString copy = temporary.filePath(f.fileName());
                if (QFile::copy(f.absoluteFilePath(), copy) && database.isEmpty() && IsSQLiteFile(copy))
                    database = copy;
            }
            if (database.isEmpty()) {
                Sarnveld().Output({QStringLiteral("Corporate sales delivery %1 holds no sales database it can read; left in place.")
                                       .arg(delivery)});
                continue;
            }
            if (ProcessSales(database))
                Imported << delivery;
        }
    for (const QString& delivery : std::as_const(Imported))
        QDir(delivery).removeRecursively();
    return 1;
}

bool TFennaroSalesQueue::ProcessSales(const QString& databaseFile)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("fennaro_%1").arg(++serial);
    bool result = false;
    struct Receipt {
        QStringList lines;
        double total;
    };
    std::vector<Receipt> receipts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        TDatabaseDirector& director = GlobalDirector();
        bool began = false;
        try {
            if (!db.open())
                throw Exception(db.lastError().text());
            const QList<QVariantMap> headers = Rows(db, QStringLiteral("select * from FNtblSaleHeader order by ID"));
            began = director.BeginTransaction();
            if (!began)
                throw Exception(QStringLiteral("the database did not start a transaction"));
            result = true;
            for (const QVariantMap& header : headers) {
                TSale sale;
                std::vector<int> items, media;
                if (!ProcessSale(db, header, sale, items, media)) {
                    result = false;
                    break;
                }
                QStringList lines;
                sale.WriteReceipt(lines);
                receipts.push_back({lines, sale.CalculatedTotalPrice()});
            }
            if (result) {
                if (!director.Commit())
                    throw Exception(QStringLiteral("the sales were not committed"));
                began = false;
            }
        } catch (const std::exception& e) {
            Report(QStringLiteral("ProcessSales : Error processing Fennaro Corporate sales\r") + QString::fromUtf8(e.what()));
            result = false;
        }
        if (began)
            director.Rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Receipts only of sales that are stored.
    if (result && callback_)
        for (const Receipt& r : receipts)
            callback_(r.lines, r.total);
    return result;
}

bool TFennaroSalesQueue::ProcessSale(QSqlDatabase& db, const QVariantMap& header, TSale& sale, std::vector<int>& flaggedItems,
                                     std::vector<int>& flaggedMedia)
{
    try {
        sale.ActivateSubjects(true, false);
        const int headerID = Get(header, "ID").toInt();
        sale.SaleDate = Get(header, "DateTime").toDateTime();
        sale.SaleNumber = Get(header, "SaleID").toString().trimmed().toInt();
        const int logicalID = Get(header, "LocationID").toInt() + kLogicalOffset;

        TLocation location;
        location.LogicalID = logicalID;
        location.LoadByKey = true;
        location.Load();
        const bool locationMissing = !location.DB()->IsLoaded();
        if (!locationMissing) {
            location.ActivateSubjects(true, false);
            BoExecuteOn(GlobalDirector(), QStringLiteral("ProcessSale"),
                        BoSql{QStringLiteral("update tblLocation set LastSaleDate = ? where ID = ?")}
                            .Bind(QDateTime::currentDateTime())
                            .Bind(location.ID));
            sale.LocationID = location.ID;
            BoSql event{QStringLiteral("select E.ID from tblEvent E join tblEventLocation EL on (E.ID = EL.EventID)"),
                        QStringLiteral("where EL.LocationID = ? and E.TimeStart <= ? and E.TimeEnd >= ? order by E.ID")};
            event.Bind(location.ID).Bind(sale.SaleDate).Bind(sale.SaleDate);
            auto q = BoExecuteOn(GlobalDirector(), QStringLiteral("func_EventByDateLocation"), event);
            sale.EventID = q->IsEmpty() ? 0 : q->Field(0).AsInteger();
        }
        sale.TillID = IDOf(QStringLiteral("tblTill"), logicalID);

        for (const QVariantMap& row : Rows(db, QStringLiteral("select * from FNtblSaleItems where SaleID = ? order by rowid"), {headerID})) {
            TSaleItem* item = sale.GetItems().Add();
            const int plu = Get(row, "PLU").toInt();
            if (!locationMissing && location.PriceLevels)
                item->PriceLevelID = location.PriceLevels->IDByActiveIndex(Get(row, "PriceLevel").toInt());
            auto stock = BoExecuteOn(GlobalDirector(), QStringLiteral("ProcessSaleItem"),
                                     BoSql{QStringLiteral("select ID from tblStock where PLU = ? and COALESCE(IsDeleted, 'N') = 'N'")}
                                         .Bind(plu));
            const bool productMissing = stock->IsEmpty();
            const double quantity = Get(row, "Quantity").toDouble();
            const double linePrice = Get(row, "LinePrice").toDouble() / 100.0;
            item->UnitQuantity = quantity;
            item->UnitPrice = quantity == 0 ? 0 : linePrice / quantity;
            item->Adjusted = false;
            // An item whose place or product is unknown still names the product by its PLU.
            item->StockID = productMissing ? plu : stock->Field(0).AsInteger();
            item->StockPLU = plu;
            if (locationMissing || productMissing)
                flaggedItems.push_back(sale.GetItems().GetCount() - 1);
            item->SetChanged();
        }
        for (const QVariantMap& row : Rows(db, QStringLiteral("select * from FNtblSaleMedia where SaleID = ? order by rowid"), {headerID})) {
            TSaleTransaction* t = sale.GetTransactions().Add();
            const int mediaID = Get(row, "MediaID").toInt();
            TmgrMedia media;
            TMedia* found = media.ObjectByLogicalID(mediaID);
            if (found)
                t->Media->Assign(found);
            else
                t->Media->ID = mediaID;
            t->Amount = Get(row, "Amount").toDouble() / 100.0;
            t->Adjusted = false;
            if (locationMissing || !found)
                flaggedMedia.push_back(sale.GetTransactions().GetCount() - 1);
            t->SetChanged();
        }
        sale.SetNew();
        sale.GetItems().SetChanged();
        sale.GetTransactions().SetChanged();
        sale.DetailedReceipt = true;
        sale.Save();
        if (sale.ID == 0 || WriteFailed(sale))
            throw Exception(QStringLiteral("sale %1 was not stored").arg(sale.SaleNumber));
        for (int i = 0; i < sale.GetItems().GetCount(); ++i)
            if (WriteFailed(*sale.GetItems().GetItem(i)))
                throw Exception(QStringLiteral("an item of sale %1 was not stored").arg(sale.SaleNumber));
        for (int i = 0; i < sale.GetTransactions().GetCount(); ++i)
            if (WriteFailed(*sale.GetTransactions().GetItem(i)))
                throw Exception(QStringLiteral("a tender of sale %1 was not stored").arg(sale.SaleNumber));
        // Lines whose place, product or tender is unknown are marked "E" for a later look.
        for (int i : flaggedItems)
            BoExecuteOn(GlobalDirector(), QStringLiteral("ProcessSaleItem"),
                        BoSql{QStringLiteral("update tblSaleItem set Adjusted = 'E' where ID = ?")}.Bind(sale.GetItems().GetItem(i)->ID));
        for (int i : flaggedMedia)
            BoExecuteOn(GlobalDirector(), QStringLiteral("ProcessSaleTransaction"),
                        BoSql{QStringLiteral("update tblSaleTransaction set Adjusted = 'E' where ID = ?")}
                            .Bind(sale.GetTransactions().GetItem(i)->ID));
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("ProcessSale : Error processing Fennaro Corporate sale\r") + QString::fromUtf8(e.what()));
        return false;
    }
}

TSalesProcessorThread::TSalesProcessorThread(int id, QString root, TSaleReceiptCallback callback)
    : id_(id), root_(std::move(root)), callback_(std::move(callback))
{
    thread_ = std::thread([this] { Execute(); });
}

TSalesProcessorThread::~TSalesProcessorThread() { Wait(); }

void TSalesProcessorThread::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

void TSalesProcessorThread::Execute()
{
    try {
        TFennaroSalesQueue queue;
        queue.InitializePath(root_, callback_);
    } catch (const std::exception& e) {
        Report(QStringLiteral("ProcessSales : Error processing Fennaro Corporate sales\r") + QString::fromUtf8(e.what()));
    }
    if (TDatabaseDirector* d = BoDirector())
        d->CloseThreadConnection();
}

TmgrSalesProcessorThread::~TmgrSalesProcessorThread()
{
    std::lock_guard lock(mutex_);
    threads_.clear();
}

TSalesProcessorThread* TmgrSalesProcessorThread::Add(const QString& root, TSaleReceiptCallback callback)
{
    std::lock_guard lock(mutex_);
    threads_.push_back(std::make_unique<TSalesProcessorThread>(nextID_++, root, std::move(callback)));
    return threads_.back().get();
}

} // namespace bv
