// The outside stock node through real node programs (shell scripts): the answer lines read
// field by field, the pages built from them, a node that never ends, and a sale's stock
// movement handed to the node.

#include "core/activity_log.h"
#include "requests/outside_node.h"
#include "requests/outside_stock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <signal.h>

namespace bv {
namespace {

QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r += char(b);
    return r;
}

struct TRecorded final : IStockReplies {
    void Send(quint16, const KDMStruct&, const QByteArray& payload) override
    {
        std::lock_guard lock(m);
        Pages << payload;
    }
    std::mutex m;
    QList<QByteArray> Pages;
};

class OutsideNode : public ::testing::Test {
protected:
    // A node program that answers every request with `answer` (lines, CR LF added) after `pause`
    // seconds, keeping its process id beside itself.
    QString Node(const QList<QByteArray>& answer, int pause = 0)
    {
        const QString path = dir.filePath(QStringLiteral("node %1.sh").arg(++count));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "#!/bin/sh\necho $$ > \"$(dirname \"$1\")/pid\"\n";
        if (pause)
            text += "sleep " + QByteArray::number(pause) + "\n";
        text += ": > \"$2\"\n";
        for (const QByteArray& l : answer)
            text += "printf '%s\\r\\n' '" + l + "' >> \"$2\"\n";
        f.write(text);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QList<QByteArray> Run(const QString& node, int code, const QByteArray& body = {}, int timeoutMs = 10000)
    {
        TOutsideStockRequest r;
        r.Program = node;
        r.Record = (QByteArray(4, '\0') + char(7) + char(code) + body).leftJustified(kStockRecordSize, '\0');
        r.Till = 7;
        r.Route.TillNum = 7;
        r.TimeoutMs = timeoutMs;
        replies.Pages.clear();
        TBVDozurido_Thread(r, replies).Execute();
        return replies.Pages;
    }
    QStringList Log()
    {
        QStringList lines;
        for (const auto& line : ActivityWindowQueue().TakeAll())
            lines << QString(line.Text).remove(QRegularExpression(QStringLiteral("^\\[[0-9:]+\\] ")));
        return lines;
    }

    QTemporaryDir dir;
    int count = 0;
    TRecorded replies;
};

TEST_F(OutsideNode, FieldsAreReadAsTheNodeWritesThem)
{
    struct Case {
        const char* line;
        bool reads;
        bool stored;
        quint32 value;
    };
    const Case numbers[] = {
        {"12, 5", true, true, 12},   {" 12 ;, 5", true, true, 12}, {", 5", true, false, 0},
        {"", true, false, 0},        {"70000, 5", true, false, 0}, {"-1, 5", false, false, 0},
        {"x, 5", false, false, 0},   {"7 8, 5", false, false, 0},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.line);
        TNodeFields f(c.line);
        quint32 v = 0;
        bool stored = true;
        EXPECT_EQ(f.Number(65535, v, stored), c.reads);
        if (c.reads) {
            EXPECT_EQ(stored, c.stored);
            if (c.stored) {
                EXPECT_EQ(v, c.value);
            }
        }
    }
    QByteArray text;
    bool stored = false;
    EXPECT_TRUE(TNodeFields("\"Main Bar and more\", 1").Text(16, text, stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(text, "Main Bar and mor");
    EXPECT_TRUE(TNodeFields("\"\", 1").Text(16, text, stored));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(TNodeFields("Main, 1").Text(16, text, stored));
    EXPECT_FALSE(TNodeFields("\"Ma,in\", 1").Text(16, text, stored));
}

TEST_F(OutsideNode, AnswerLinesBecomePagesAndUnknownOrBrokenLinesAreIgnored)
{
    // Code 6: two locations (one unquoted, ignored), a warehouse flag; a code above 50 and an
    // unknown code are ignored.
    const auto locations = Run(Node({"1, 3, \"Main Bar\"", "1, 4, Cellar", "11, 3, 1", "51, 9, \"x\"", "20, 1"}), 6);
    EXPECT_EQ(locations, (QList<QByteArray>{B({7, 1, 1}) + B({3, 0}) + QByteArray("Main Bar").leftJustified(16, ' '),
                                            B({7, 1, 2}), B({7, 11, 1, 3, 0, 1}), B({7, 11, 2})}));

    // Code 12: the node's date (year first) goes to the till second first; a quantity above its
    // limit keeps what the page slot held.
    const auto history = Run(Node({"13, 4123, 126, 12, 14, 9, 30, 15, 0, \"Count\""}), 12);
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0], B({7, 13, 1}) + B({0x1B, 0x10, 0, 0}) + B({15, 30, 9, 14, 12, 126}) + B({0}) +
                              QByteArray("Count").leftJustified(16, ' '));
    const auto products = Run(Node({"2, 1, \"A\", 7, 1, 1, 1, 1, 1, 1", "2, 2, \"B\", 70000, 1, 1, 1, 1, 1, 1"}), 5);
    ASSERT_EQ(products.size(), 6);
    EXPECT_EQ(products[0].size(), 3 + 2 * 39);
    EXPECT_EQ(products[0].mid(3 + 39 + 20, 4), B({0, 0, 0, 0})); // slot 2 held nothing before

    // A request the node does not know (code 16) still runs it with an empty request file; the
    // kinds it answers with are sent.
    const auto other = Run(Node({"3, 1, \"123\""}), 16);
    EXPECT_EQ(other, (QList<QByteArray>{B({7, 3, 1}) + B({1, 0, 0, 0}) + QByteArray("123").leftJustified(14, ' '),
                                        B({7, 3, 2})}));
    QFile request(dir.filePath(QStringLiteral("S7.in")));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), "");
}

TEST_F(OutsideNode, ANodeThatNeverEndsIsKilledAndTheTillGetsNothing)
{
    Log();
    const auto pages = Run(Node({"1, 3, \"Main Bar\""}, 30), 6, {}, 500);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(Log(), QStringList{"Timed-out while waiting for third party Dozurido response"});
    QFile pid(dir.filePath(QStringLiteral("pid")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const int id = pid.readAll().trimmed().toInt();
    ASSERT_GT(id, 0);
    EXPECT_NE(kill(id, 0), 0); // gone

    // A program that cannot start: one line, no reply.
    EXPECT_TRUE(Run(dir.filePath(QStringLiteral("missing node")), 6).isEmpty());
    EXPECT_EQ(Log(), QStringList{"Couldn't spawn third party Dozurido node"});
}

TEST_F(OutsideNode, ASalesStockMovementIsHandedToTheNode)
{
    TOutsideStockRequest r;
    r.Program = Node({});
    r.StockText = "31, 7, 105, 2.00";
    r.Till = 7;
    TBVDozurido_Thread(r, replies).Execute();
    EXPECT_TRUE(replies.Pages.isEmpty());
    QFile request(dir.filePath(QStringLiteral("S7.in")));
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), "31, 7, 105, 2.00\r\n");
}

} // namespace
} // namespace bv
