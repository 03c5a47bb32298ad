#pragma once
// The messages of a peripheral file upload: each one the payload of a message type 19 to the
// terminal, 'D' and the port number + 1, then the data by device kind.

#include <QByteArray>
#include <QString>
#include <vector>

namespace bv {

constexpr int kHyperCommKind = 22;
constexpr int kHyperCommUploadKind = 278; // the port's kind while it takes a file
constexpr int kHyperCommChunk = 234;
constexpr int kPeripheralChunk = 254;

// Kind 22: the file in frames of at most 234 bytes (STX 'P', 'Y' or 'N', the length in three
// digits, the file name without its folder in upper case cut to 11, FS, the bytes, ETX and
// the exclusive or from 'P' to ETX). An empty file gives none.
std::vector<QByteArray> HyperCommMessages(int port, const QString& fileName, const QByteArray& file);
// Any other kind: the upload string (when not empty), then the file in chunks of 254 bytes.
std::vector<QByteArray> PeripheralMessages(int port, const QByteArray& uploadString, const QByteArray& file);

} // namespace bv
