// The query classes over two small stand-in tables, each declared: shelves in a room, each with
// an optional supplier and a back-up supplier (one part class under two aliases), and the bins on
// a shelf.

#include "support_fixture.h"

#include "framework/procedure_registry.h"
#include "objects/support/declared_query.h"
#include "platform/exception.h"

namespace bv::test {
namespace {

class QQcSupplier : public QDeclaredRow<QQcSupplier> {
public:
    static const QDeclaration<QQcSupplier>& Declaration()
    {
        static const auto d = [] {
            QDeclaration<QQcSupplier> d("tblQcSupplier", "SU", "Supplier");
            d.When(qfDescription).Text("Name", &QQcSupplier::Name);
            return d;
        }();
        return d;
    }
    QString Name;
};
using QQcSupplierDB = QDeclaredDB<QQcSupplier>;

struct QQcBinFilter : QBASEObjectFilter {
    int ShelfID = 0;
    void Assign(const QBASEObjectFilter* source) override
    {
        QBASEObjectFilter::Assign(source);
        if (auto f = dynamic_cast<const QQcBinFilter*>(source))
            ShelfID = f->ShelfID;
    }
    void GetConditions(BoSql& sql) const override
    {
        if (ShelfID != 0)
            sql.Add("Bin.ShelfID = ?", ShelfID);
    }
};

class QQcBin : public QDeclaredRow<QQcBin, QQcBinFilter> {
public:
    static const QDeclaration<QQcBin>& Declaration()
    {
        static const auto d = [] {
            QDeclaration<QQcBin> d("tblQcBin", "", "Bin");
            d.Integer("ShelfID", &QQcBin::ShelfID).Text("Label", &QQcBin::Label);
            return d;
        }();
        return d;
    }
    int ShelfID = 0;
    QString Label;
};
using QQcBinDB = QDeclaredDB<QQcBin>;
using QmgrQcBin = QDeclaredRows<QQcBin>;

struct QQcShelfFilter : QBASEObjectFilter {
    QString Code;
    void GetConditions(BoSql& sql) const override
    {
        if (!Code.isEmpty())
            sql.Add("SH.Code = ?", Code);
        sql.Add("COALESCE(SH.IsDeleted,'N') <> 'Y'");
    }
};

enum QcKind { qkOpen, qkCold, qkLocked };
const QString QcKindLetters = "OCL";

class QQcShelf : public QDeclaredRow<QQcShelf, QQcShelfFilter> {
public:
    static const QDeclaration<QQcShelf>& Declaration()
    {
        static const auto d = [] {
            QDeclaration<QQcShelf> d("tblQcShelf", "SH", "Shelf");
            d.Text("Code", &QQcShelf::Code, "new").Letter("Kind", &QQcShelf::Kind, QcKindLetters, qkCold);
            d.When(qf_ST_ExtendedObjects)
                .Part("S1", &QQcShelf::Supplier)
                .Part("S2", &QQcShelf::Backup)
                .Join("left outer join tblQcSupplier S1 on (S1.ID = SH.SupplierID)")
                .Join("left outer join tblQcSupplier S2 on (S2.ID = SH.BackupSupplierID)");
            d.When(qf_ST_Subjects).Children(&QQcShelf::Bins, &QQcBinFilter::ShelfID, QFieldSet{});
            return d;
        }();
        return d;
    }
    QString Code;
    QcKind Kind = qkOpen;
    QQcSupplier Supplier, Backup;
    QmgrQcBin Bins;

protected:
    void InsertObject() override { ID = QCreate("QQcShelf.InsertObject", "qm_tblQcShelf_Create", {Code, QEnumToLetter(Kind, QcKindLetters)}); }
    void UpdateObject() override { QRunProcedure("QQcShelf.UpdateObject", "qm_tblQcShelf_Update", {ID, Code}); }
};
using QQcShelfDB = QDeclaredDB<QQcShelf>;
using QmgrQcShelf = QDeclaredRows<QQcShelf>;

class QueryClasses : public SupportTest {
protected:
    void SetUp() override
    {
        SupportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Exec({"CREATE TABLE IF NOT EXISTS tblQcSupplier (ID integer PRIMARY KEY, Name varchar(40))",
              "CREATE TABLE IF NOT EXISTS tblQcShelf (ID integer PRIMARY KEY, Code varchar(10), Kind varchar(1), SupplierID integer,"
              " BackupSupplierID integer, DateCreated varchar(23), IsDeleted varchar(1))",
              "CREATE TABLE IF NOT EXISTS tblQcBin (ID integer PRIMARY KEY, ShelfID integer, Label varchar(10))",
              "insert into tblQcSupplier values (1, 'Harbour Foods'), (2, 'Ridge Dairy')",
              "insert into tblQcShelf values (10, 'A1', 'c', 1, 2, '2026-12-01 10:00:00.000', 'N'),"
              " (11, 'A2', 'X', 2, NULL, '2026-12-02 10:00:00.000', NULL), (12, 'A9', 'L', NULL, NULL, '2026-12-02 10:00:00.000', 'Y')",
              "insert into tblQcBin values (100, 10, 'top'), (101, 10, 'bottom'), (102, 11, 'only')"});
        // Inserts, then fails when the code is "BAD" and gives no key when it is "NOKEY".
        Procedures().Register("qm_tblQcShelf_Create", 2, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            auto q = BoExecuteOn(d, "qm_tblQcShelf_Create",
                                 BoSql{"insert into tblQcShelf (ID, Code, Kind) values ((select COALESCE(max(ID),0)+1 from tblQcShelf), ?, ?)"}
                                     .Bind(a[0]).Bind(a[1]));
            if (a[0].toString() == "BAD")
                throw Exception("the shelf is refused");
            if (a[0].toString() == "NOKEY")
                return {};
            return BoExecuteOn(d, "qm_tblQcShelf_Create", BoSql{"select max(ID) as ID from tblQcShelf"})->FieldByName("ID").AsInteger();
        });
        Procedures().Register("qm_tblQcShelf_Update", 2, [](TDatabaseDirector& d, const QVariantList& a) -> QVariant {
            BoExecuteOn(d, "qm_tblQcShelf_Update", BoSql{"update tblQcShelf set Code = ? where ID = ?"}.Bind(a[1]).Bind(a[0]));
            return {};
        });
    }
};

TEST_P(QueryClasses, AListReadsTheColumnsPartsAndChildListsItsSetAsksFor)
{
    QmgrQcShelf shelves;
    shelves.InitializeSet({qf_ST_ExtendedObjects, qf_ST_Subjects, qfDescription});
    ASSERT_TRUE(shelves.Load());
    ASSERT_EQ(shelves.GetCount(), 2); // the deleted shelf is left out
    const QQcShelf* a1 = shelves.Find([](const QQcShelf& s) { return s.Code == "A1"; });
    const QQcShelf* a2 = shelves.Find([](const QQcShelf& s) { return s.Code == "A2"; });
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->ID, 10);
    EXPECT_EQ(a1->Kind, qkCold); // lower-case letter
    EXPECT_EQ(a2->Kind, qkOpen); // unknown letter: the first member
    // One part class under two aliases: each reads its own columns.
    EXPECT_EQ(a1->Supplier.ID, 1);
    EXPECT_EQ(a1->Supplier.Name, "Harbour Foods");
    EXPECT_EQ(a1->Backup.ID, 2);
    EXPECT_EQ(a1->Backup.Name, "Ridge Dairy");
    EXPECT_EQ(a2->Backup.ID, 0); // no joined row
    EXPECT_EQ(a2->Backup.Name, "");
    ASSERT_EQ(a1->Bins.GetCount(), 2);
    EXPECT_TRUE(a1->Bins.Find([](const QQcBin& b) { return b.Label == "bottom"; }));
    ASSERT_EQ(a2->Bins.GetCount(), 1);
    EXPECT_EQ(a2->Bins.GetItem(0)->Label, "only");

    // Without the members: no joins, no parts, no child lists.
    QmgrQcShelf bare;
    bare.InitializeSet({});
    ASSERT_TRUE(bare.Load());
    ASSERT_EQ(bare.GetCount(), 2);
    EXPECT_EQ(bare.GetItem(0)->Supplier.ID, 0);
    EXPECT_EQ(bare.GetItem(0)->Bins.GetCount(), 0);
}

TEST(QueryClassesSelect, TheSelectIsBuiltFromTheMappersLines)
{
    QQcShelfDB db;
    db.Set = {qf_ST_ExtendedObjects, qfDescription};
    QStringList fields, tables, bare;
    db.GetFieldStrings(fields, {}, {});
    EXPECT_EQ(fields, QStringList({"SH.ID as Shelf_ID", "SH.Code as Shelf_Code", "SH.Kind as Shelf_Kind", "S1.ID as S1_ID",
                                   "S1.Name as S1_Name", "S2.ID as S2_ID", "S2.Name as S2_Name"}));
    db.GetTableStrings(tables, true);
    EXPECT_EQ(tables.size(), 3);
    db.GetTableStrings(bare, false); // the instance count leaves the joins out
    EXPECT_EQ(bare, QStringList({"tblQcShelf SH"}));
    // A table without an alias of its own goes by its field prefix.
    QQcBinDB bins;
    EXPECT_EQ(bins.TablePrefix(), "Bin");
    EXPECT_EQ(bins.GetTablePrefix("B2"), "B2");
    // An empty set: only the key of a part whose columns hang on the description.
    QQcSupplierDB supplier;
    QStringList key;
    supplier.GetFieldStrings(key, {}, {});
    EXPECT_EQ(key, QStringList({"SU.ID as Supplier_ID"}));
}

TEST_P(QueryClasses, ACriterionNarrowsAndNoneSelectsAll)
{
    struct Case {
        QString code;
        QStringList expected;
    };
    for (const Case& c : {Case{"", {"A1", "A2"}}, Case{"A2", {"A2"}}, Case{"A1' or '1'='1", {}}}) {
        QmgrQcShelf shelves;
        shelves.GetFilter()->Code = c.code;
        ASSERT_TRUE(shelves.Load());
        QStringList codes;
        for (int i = 0; i < shelves.GetCount(); ++i)
            codes << shelves.GetItem(i)->Code;
        codes.sort();
        EXPECT_EQ(codes, c.expected) << c.code.toStdString();
    }
    QmgrQcBin all; // a query whose filter is unset has no WHERE at all
    ASSERT_TRUE(all.Load());
    EXPECT_EQ(all.GetCount(), 3);

    QQcShelf one; // one row by its key, and by the filter
    one.InitializeSet({qfDescription});
    one.ID = 11;
    ASSERT_TRUE(one.Load());
    EXPECT_EQ(one.Code, "A2");
    QQcShelf byFilter;
    static_cast<QQcShelfFilter*>(byFilter.Filter())->Code = "A1";
    ASSERT_TRUE(byFilter.Load(true));
    EXPECT_EQ(byFilter.ID, 10);
}

TEST_P(QueryClasses, AFailedInsertLeavesNothingAndTheNextSaveInsertsOnce)
{
    const int before = Count("tblQcShelf");
    for (const QString code : {"BAD", "NOKEY"}) {
        QQcShelf shelf;
        shelf.Code = code;
        EXPECT_THROW(shelf.Save(), Exception) << code.toStdString();
        EXPECT_EQ(shelf.ID, 0);
        EXPECT_EQ(Count("tblQcShelf"), before) << code.toStdString() << ": the failed insert stayed";
    }
    QQcShelf shelf;
    shelf.Code = "B1";
    shelf.Kind = qkLocked;
    shelf.Save();
    ASSERT_NE(shelf.ID, 0);
    shelf.Save(); // a second save of a row that is not changed writes nothing
    EXPECT_EQ(Count("tblQcShelf"), before + 1);
    EXPECT_EQ(Scalar("select Kind from tblQcShelf where Code = 'B1'").toString(), "L");
    shelf.Code = "B2";
    shelf.SetChanged();
    shelf.Save();
    EXPECT_EQ(Count("tblQcShelf", "Code = 'B2'"), 1);

    QQcShelf removed; // removed before it was ever stored: nothing to do
    removed.Code = "B3";
    removed.SetRemoved();
    removed.Save();
    EXPECT_EQ(Count("tblQcShelf"), before + 1);
}

TEST_P(QueryClasses, NumbersStepPastTakenOnesAndTheExistsCheckSkipsTheRowItself)
{
    // The last number is that of the highest key among the latest rows: A9 (deleted rows count).
    EXPECT_EQ(QLastNumber("tblQcShelf", "Code"), "A9");
    Exec({"insert into tblQcShelf (ID, Code) values (20, 'B0')"}); // the next number is taken
    EXPECT_EQ(QUniqueNumber("tblQcShelf", "Code"), "B1");
    EXPECT_TRUE(QValueExists("tblQcShelf", "Code", "A1", 0)); // a new row meets every row
    EXPECT_FALSE(QValueExists("tblQcShelf", "Code", "A1", 10)); // the row itself never counts
    EXPECT_FALSE(QValueExists("tblQcShelf", "Code", "A9", 0, true));
    EXPECT_FALSE(QValueExists("tblQcShelf", "Code", "' or ''='", 0));
    Exec({"delete from tblQcShelf"});
    EXPECT_EQ(QLastNumber("tblQcShelf", "Code"), "");
    EXPECT_EQ(QUniqueNumber("tblQcShelf", "Code"), "1");
}

TEST(QueryLetters, LettersConvertBothWays)
{
    struct Case {
        QString text;
        int member;
    };
    for (const Case& c : {Case{"C", qkCold}, {"c", qkCold}, {"L", qkLocked}, {"Z", qkOpen}, {"", qkOpen}, {"CL", qkOpen}})
        EXPECT_EQ(QLetterToEnum(c.text, QcKindLetters), c.member) << c.text.toStdString();
    EXPECT_EQ(QEnumToLetter(qkLocked, QcKindLetters), "L");
    EXPECT_EQ(QEnumToLetter(7, QcKindLetters), "");
}

TEST_P(QueryClasses, ClearAndCopyFollowTheDeclaration)
{
    QmgrQcShelf shelves;
    shelves.InitializeSet({qf_ST_ExtendedObjects, qfDescription});
    ASSERT_TRUE(shelves.Load());
    const QQcShelf* a1 = shelves.Find([](const QQcShelf& s) { return s.Code == "A1"; });
    ASSERT_TRUE(a1);

    QQcShelf copy;
    copy.Assign(a1); // columns and parts, each part as its own declaration copies it
    EXPECT_EQ(copy.ID, 10);
    EXPECT_EQ(copy.Code, "A1");
    EXPECT_EQ(copy.Kind, qkCold);
    EXPECT_EQ(copy.Supplier.ID, 1);
    EXPECT_EQ(copy.Backup.Name, "Ridge Dairy");
    QQcBin bin;
    copy.Assign(&bin); // a row of another class copies nothing
    EXPECT_EQ(copy.Code, "A1");

    copy.Clear(); // each column to its declared cleared value, the parts cleared
    EXPECT_EQ(copy.ID, 0);
    EXPECT_EQ(copy.Code, "new");
    EXPECT_EQ(copy.Kind, qkCold);
    EXPECT_EQ(copy.Supplier.ID, 0);
    EXPECT_EQ(copy.Backup.Name, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, QueryClasses, BV_DATABASE_ENGINES, EngineName);

} // namespace
} // namespace bv::test
