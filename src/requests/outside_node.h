#pragma once
// The exchange with an outside node program (the stock node 'S', the member node 'L'): the
// request lines go into "<letter><terminal>.in" beside the program, the program runs with the
// request and answer file paths as its two arguments, and its answer file is read line by line
// once it has ended. One exchange at a time per letter and terminal; a program still running at
// its time-out is killed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace bv {

enum class TNodeResult { Answered, NoAnswer, NotStarted, TimedOut };

struct TNodeExchange {
    char Letter = 'S';
    quint16 Terminal = 0;
    QString Program;          // the node program path as stored
    QList<QByteArray> Lines;  // request lines, each written with CR LF
    int LineSize = 550;       // the answer is read in pieces of at most LineSize - 1 bytes
    int TimeoutMs = 60000;
    bool NeedsAnswer = true;
};

// Runs one exchange on the calling thread, handing each answer line to `line` in file order.
TNodeResult OutsideNodeExchange(const TNodeExchange& exchange, const std::function<void(const QByteArray&)>& line);

// The field readers of the node's answer lines: comma-separated fields, blanks, colons and
// semicolons around a comma skipped.
class TNodeFields {
public:
    explicit TNodeFields(QByteArray line) : s_(std::move(line)) {}
    // A decimal number: false when the field cannot be read (the line is then ignored);
    // `stored` false for an empty or missing field or one above `limit`.
    bool Number(quint32 limit, quint32& value, bool& stored);
    // A text in double quotes, cut to `width`: false when it cannot be read.
    bool Text(int width, QByteArray& value, bool& stored);

private:
    void SkipBlanks();
    bool EndField();
    QByteArray s_;
    qsizetype at_ = 0;
};

} // namespace bv
