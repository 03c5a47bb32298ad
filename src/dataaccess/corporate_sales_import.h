#pragma once
// The corporate sales import: deliveries of a sister product's sales, each a folder two levels
// under a root folder holding one SQLite database with the tables FNtblSaleHeader,
// FNtblSaleItems and FNtblSaleMedia. Every sale of a delivery becomes a sale of this system in
// one transaction with the others; an imported delivery's folder is deleted, one that failed
// (or holds no database) stays for the next run. One thread per root folder; nothing in the
// program starts it.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;

namespace bv {

class TSale;

// Lines of the sale's detailed receipt and the sale's calculated total.
using TSaleReceiptCallback = std::function<void(const QStringList& lines, double total)>;

class TFennaroSalesQueue {
public:
    // The whole run over the root folder; 1.
    int InitializePath(const QString& root, const TSaleReceiptCallback& callback);
    // One delivery's database: every sale stored, or none. False when any failed.
    bool ProcessSales(const QString& databaseFile);
    // The delivery folders imported by the last run.
    QStringList Imported;

private:
    bool ProcessSale(QSqlDatabase& db, const QVariantMap& header, TSale& sale, std::vector<int>& flaggedItems,
                     std::vector<int>& flaggedMedia);
    TSaleReceiptCallback callback_;
};

class TSalesProcessorThread {
public:
    TSalesProcessorThread(int id, QString root, TSaleReceiptCallback callback);
    ~TSalesProcessorThread();
    int ID() const { return id_; }
    void Wait();

private:
    void Execute();
    int id_;
    QString root_;
    TSaleReceiptCallback callback_;
    std::thread thread_;
};

class TmgrSalesProcessorThread {
public:
    ~TmgrSalesProcessorThread(); // waits for its threads
    // Starts an import of the root folder on a thread of its own.
    TSalesProcessorThread* Add(const QString& root, TSaleReceiptCallback callback = {});

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TSalesProcessorThread>> threads_;
    int nextID_ = 1;
};

} // namespace bv
