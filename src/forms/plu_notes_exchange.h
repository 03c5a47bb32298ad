#pragma once
// The product notes exchange with an outside notes program: for each till request the
// program is started with a request file and an answer file in its folder, and the answer's
// notes go back to the till as pop-up texts or as print on its receipt printer.

#include "core/till_map.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace bv {

// One answer line: the option (0 print, 1-3 pop-ups) and the notes (at most 2000 characters).
struct TNotesAnswer {
    int Option = 0;
    QByteArray Notes;
};
// The lines of an answer file, at most 9, each read to 1999 characters.
std::vector<TNotesAnswer> ParseNotesAnswers(const QByteArray& file);
// The pop-up messages of notes: 'D', 11, the option's low byte, the product (16 bits), a
// piece of at most 250 characters and a 0.
std::vector<QByteArray> NotesPopupMessages(int option, qint32 product, const QByteArray& notes);
// The print pieces: the notes with CR LF, at most 254 characters each.
std::vector<QByteArray> NotesPrintPieces(const QByteArray& notes);

struct TNotesRequest {
    qint32 Product = 0;
    int Mode = 1;
    QString Program;
    quint16 Till = 0;
    KDMStruct Route{};
};

// Runs one exchange on a thread of its own; requests of one till wait for each other.
void StartNotesExchange(const TNotesRequest& request);
// The longest wait for the outside program (60 s; tests shorten it).
int& NotesProgramTimeout();
// Waits until every exchange started has ended (the program's stop, tests).
void WaitForNotesExchanges();

} // namespace bv
