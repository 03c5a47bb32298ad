// Member requests without the program: list pages over an index (directions, anchors, marks),
// and the member thread's work against real member node programs (shell scripts): blocks of
// ten, unreadable lines, postings, doors and a node that never ends.

#include "requests/member_requests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace bv {
namespace {

TCustomerSnapshot Customers(const QList<QPair<quint32, QByteArray>>& members)
{
    TCustomerSnapshot out;
    quint16 id = 0;
    for (const auto& [number, name] : members) {
        CustomerStruct c{};
        c.ID = ++id;
        c.MemberID = number;
        c.MemberActive = 1;
        std::strncpy(c.Name, name.constData(), 16);
        out.push_back(c);
    }
    return out;
}

QList<quint32> Members(const QList<QByteArray>& page)
{
    QList<quint32> out;
    for (const QByteArray& m : page)
        for (int k = 0; k < 7; ++k) {
            quint32 id = 0;
            std::memcpy(&id, m.constData() + 10 + 35 * k, 4);
            if (id != 0)
                out << id;
        }
    return out;
}

TEST(MemberListPage, DirectionsAnchorsAndMarks)
{
    QList<QPair<quint32, QByteArray>> list;
    for (int i = 0; i < 26; ++i)
        list.append({quint32(100 + i), QByteArray(1, char('A' + i)) + "name"});
    const TMemberIndex index = BuildMemberIndex(Customers(list));

    // Backwards from Z (125): the fourteen nearest in name order, with the more mark.
    QList<QByteArray> page = MemberListPage(index, 0, 125, "");
    EXPECT_EQ(Members(page).front(), 111u);
    EXPECT_EQ(Members(page).back(), 124u);
    EXPECT_EQ(quint8(page[0][2]), 32 + 2 + 4);
    // An anchor the index does not hold: from the first member forwards; at most it backwards.
    EXPECT_EQ(Members(MemberListPage(index, '5', 999, "")).front(), 100u);
    EXPECT_EQ(Members(MemberListPage(index, 0, 999, "")), QList<quint32>{100});
    // Mode '2' with an anchor and more members: 2 + 4 + 32; another forward mode with an anchor
    // and no more members: 4 + 32; mode '2' without either: 32.
    EXPECT_EQ(quint8(MemberListPage(index, '2', 100, "")[0][2]), 38);
    EXPECT_EQ(quint8(MemberListPage(index, '5', 120, "")[0][2]), 36);
    EXPECT_EQ(quint8(MemberListPage(index, '2', 0, "z")[0][2]), 32);
    // Three matches: three in the first message, none in the second, which carries 1, 8, 32.
    const TMemberIndex three = BuildMemberIndex(Customers({{1, "Ann"}, {2, "anna"}, {3, "ANNE"}, {4, "Bob"}}));
    page = MemberListPage(three, '5', 0, "an");
    EXPECT_EQ(Members({page[0]}), (QList<quint32>{1, 2, 3}));
    EXPECT_TRUE(Members({page[1]}).isEmpty());
    EXPECT_EQ(quint8(page[1][2]), 1 + 8 + 32);
    // A filter of nine characters: seven go in the message, all nine filter.
    page = MemberListPage(three, '5', 0, "annexxxxx");
    EXPECT_EQ(page[0].mid(3, 7), QByteArray("annexxx"));
    EXPECT_TRUE(Members(page).isEmpty());
}

class MemberNode : public ::testing::Test {
protected:
    // A member node that writes `answer` (lines, CR LF added), or never ends.
    MemberRangeStruct Node(const QList<QByteArray>& answer, quint16 mode = 0, bool hang = false)
    {
        const QString path = dir_.filePath(QStringLiteral("node %1.sh").arg(++count_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "#!/bin/sh\n";
        if (hang)
            text += "sleep 30\n";
        text += ": > \"$2\"\n";
        for (const QByteArray& l : answer)
            text += "printf '%s\\r\\n' '" + l + "' >> \"$2\"\n";
        f.write(text);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        MemberRangeStruct r{};
        r.ID = 1;
        r.RangeStart = 0;
        r.RangeEnd = 99999;
        r.Mode = mode;
        std::strncpy(r.Program, path.toLocal8Bit().constData(), sizeof r.Program - 1);
        return r;
    }
    TMemberRequest Request(int kind, quint32 member, const MemberRangeStruct& range, quint16 version = 650)
    {
        TMemberRequest r;
        r.Kind = kind;
        r.Member = member;
        r.Terminal.Number = 7;
        r.Terminal.Type = 3;
        r.Terminal.Version = version;
        r.Ratio = 7;
        r.Ranges = {range};
        return r;
    }
    QByteArray RequestFile() const
    {
        QFile f(dir_.filePath(QStringLiteral("L7.in")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir_;
    int count_ = 0;
};

TEST_F(MemberNode, ABlockAsksTenNumbersAndReadsEveryAnswerLine)
{
    QList<QByteArray> answer;
    for (int i = 0; i < 10; ++i)
        answer << QByteArray::number(120 + i) + ", \"M" + QByteArray::number(i) + "\", 1, 2.5, 7";
    TMemberRequest r = Request(0, 12, Node(answer));
    r.Block = '*';
    const TMemberReplies out = RunMemberRequest(r, 10000);
    QByteArray expected;
    for (int i = 0; i < 10; ++i)
        expected += QByteArray::number(120 + i) + "\r\n";
    EXPECT_EQ(RequestFile(), expected);
    // Typed 8 + 2 (the ratio after them), plain 8 + 2.
    ASSERT_EQ(out.Messages.size(), 5) << out.Log.join('\n').toStdString();
    EXPECT_EQ(out.Messages[0].size(), 5 + 8 * 28);
    EXPECT_EQ(out.Messages[1].size(), 5 + 2 * 28);
    EXPECT_EQ(out.Messages[2], QByteArray("pO\x07", 3));
    EXPECT_EQ(out.Messages[4].size(), 5 + 2 * 28);
    EXPECT_EQ(out.NewRatio, -1); // the ratio did not change
}

TEST_F(MemberNode, UnreadableLinesMissingRatiosAndOldFirmware)
{
    // The first field is not a number: an entry for the number asked for, without a name; a
    // missing ratio counts as 0 and is stored.
    const MemberRangeStruct node = Node({"x, \"SMITH\", 2, 150.5"});
    TMemberReplies out = RunMemberRequest(Request(0, 55, node), 10000);
    ASSERT_GE(out.Messages.size(), 1);
    EXPECT_EQ(out.Messages[0].mid(5, 20), QByteArray("\x37\0\0\0", 4) + QByteArray(16, '\0'));
    EXPECT_EQ(out.NewRatio, 0);
    // Before 6.01 such an entry is left out: no typed list, an empty plain list.
    out = RunMemberRequest(Request(0, 55, node, 580), 10000);
    EXPECT_EQ(out.Messages, QList<QByteArray>{QByteArray("\0\x55\x55" "a\x01", 5)});
}

TEST_F(MemberNode, DoorsOpenOnlyForAValidMemberAndPostingsGoOn)
{
    // Door: a valid member gets 'O'; an unreadable one does not.
    TMemberReplies out = RunMemberRequest(Request(2, 60, Node({"60, \"KIM\", 1, 1, 1"})), 10000);
    EXPECT_TRUE(out.Messages.contains("O"));
    EXPECT_TRUE(out.Log.contains(QStringLiteral("Sent door command to , Loyalty# 60")));
    out = RunMemberRequest(Request(2, 61, Node({"61, KIM, 1, 1, 1"})), 10000);
    EXPECT_FALSE(out.Messages.contains("O"));

    // A posting tells the node the amount and reads no answer; the customer table then answers.
    TMemberRequest posting = Request(4, 62, Node({"62, \"IGNORED\", 1, 1, 1"}));
    posting.PostAmount = -1250;
    posting.Customers = {CustomerStruct{}};
    out = RunMemberRequest(posting, 10000);
    EXPECT_EQ(RequestFile(), "eL, 62, -12.50\r\n");
    ASSERT_EQ(out.Messages.size(), 3);
    EXPECT_EQ(out.Messages[0].size(), 45); // the unknown member from the customer table
}

TEST_F(MemberNode, ANodeThatNeverEndsIsKilledAndTheTillGetsNothing)
{
    const TMemberReplies out = RunMemberRequest(Request(0, 70, Node({"70, \"A\", 1, 1, 1"}, 0, true)), 500);
    EXPECT_TRUE(out.Messages.isEmpty());
    EXPECT_EQ(out.Log, QStringList{QStringLiteral("Timed-out while waiting for third party Member response")});
}

} // namespace
} // namespace bv
