#pragma once
// The lines of one activity list: a list model over texts, each with its transient flag.
// A transient line carries no time stamp and may be overwritten by the next
// replace-last line. The list keeps at most 1000 lines, trimmed to 900 in one go.

#include <QAbstractListModel>
#include <QString>
#include <deque>

namespace bv {

class TActivityLines : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int MaxLines = 1000;
    static constexpr int TrimmedLines = 900;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Overwrites the last line when it is transient; false (nothing changed) otherwise.
    bool ReplaceLast(const QString& text, bool transient);
    void Append(const QString& text, bool transient);
    // Above MaxLines, removes lines from the front until TrimmedLines remain.
    void Trim();

    int Count() const { return static_cast<int>(lines_.size()); }
    QString Text(int row) const { return lines_.at(row).text; }
    bool Transient(int row) const { return lines_.at(row).transient; }

private:
    struct Line {
        QString text;
        bool transient = false;
    };
    std::deque<Line> lines_;
};

} // namespace bv
