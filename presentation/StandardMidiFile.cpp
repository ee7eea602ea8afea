/*
 * Builds and checks Standard MIDI Files. write() turns a MidiSong into timed events, sorts them by
 * tick and then by their tie-break order, and encodes them as delta times in one track behind a
 * format-0 header; any value MIDI cannot carry throws QuillError through require(). problem()
 * walks the header and each declared track chunk, and hands every track to trackProblem(), which
 * parses its events with a bounds-checked Reader and follows running status. Each check returns a
 * translated reason, or an empty string when nothing is wrong. read() loads a file and throws
 * whenever problem() finds a reason.
 */
#include "presentation/StandardMidiFile.h"

#include "core/QuillError.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>

namespace StandardMidiFile {

namespace {

// One encoded message waiting for its place on the track; write() sorts these by tick and then by
// order.
struct Event {
    qint64 tick;
    int order; // at the same tick: settings first, then notes ending, then notes starting
    QByteArray bytes;
};

// Appends the low `bytes` bytes of value, most significant first; 500000 (0x07A120) with 3 bytes
// appends 0x07 0xA1 0x20.
void bigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void require(bool ok, const QString& what) {
    if (!ok)
        throw QuillError(QStringLiteral("Cannot write the MIDI song: %1").arg(what));
}

// The status nibble is ORed with the channel, so 0xC0 on channel 9 gives 0xC9; a program change
// passes no second byte and stays two bytes long.
QByteArray channelMessage(int status, int channel, int first, int second = -1) {
    QByteArray bytes;
    bytes.append(char(status | channel));
    bytes.append(char(first));
    if (second >= 0)
        bytes.append(char(second));
    return bytes;
}

// Reads the file front to back; every read checks the bytes are there.
class Reader {
public:
    // Holds only a reference to `data`, which must outlive the reader; `at` and `end` are offsets
    // into it, and no read ever moves past `end`.
    Reader(const QByteArray& data, qsizetype from, qsizetype to) : bytes(data), at(from), end(to) {}

    bool atEnd() const { return at >= end; }
    bool byte(quint8& value) {
        if (at >= end)
            return false;
        value = quint8(bytes[at++]);
        return true;
    }
    bool skip(quint32 count) {
        // Compares against the bytes that remain, so a length read from the file can never move
        // `at` past `end`.
        if (count > quint32(end - at))
            return false;
        at += count;
        return true;
    }
    // Collects 7-bit groups, most significant first, until a byte without the high bit; 0x81 0x00
    // gives 128, and a lone 0x00 gives 0.
    bool variable(quint32& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            quint8 b = 0;
            if (!byte(b))
                return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false; // longer than four bytes
    }

private:
    const QByteArray& bytes;
    qsizetype at;
    qsizetype end;
};

// No bounds check here: each caller first makes sure `count` bytes exist at `at`.
quint32 readBigEndian(const QByteArray& bytes, qsizetype at, int count) {
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Empty when the track's events parse completely and end with end-of-track;
// `ticks` is then the track's length.
QString trackProblem(const QByteArray& bytes, qsizetype from, qsizetype to, quint64& ticks) {
    Reader reader(bytes, from, to);
    quint8 running = 0;
    ticks = 0;
    while (!reader.atEnd()) {
        quint32 delta = 0;
        if (!reader.variable(delta))
            return QCoreApplication::translate("StandardMidiFile", "a delta time is cut off");
        ticks += delta;
        quint8 status = 0;
        if (!reader.byte(status))
            return QCoreApplication::translate("StandardMidiFile", "an event is cut off");
        // Running status: a byte below 0x80 is the first data byte of another message of the last
        // channel kind, so for a three-byte kind one more byte is skipped, and for 0xC0 to 0xDF
        // none.
        if (status < 0x80) {
            if (!running)
                return QCoreApplication::translate(
                    "StandardMidiFile", "a data byte stands where an event should start");
            status = running;
            if (!reader.skip(status >= 0xC0 && status < 0xE0 ? 0 : 1))
                return QCoreApplication::translate("StandardMidiFile", "an event is cut off");
            continue;
        }
        if (status == 0xFF) {
            quint8 type = 0;
            quint32 length = 0;
            if (!reader.byte(type) || !reader.variable(length) || !reader.skip(length))
                return QCoreApplication::translate("StandardMidiFile", "a meta event is cut off");
            // Type 0x2F is end-of-track, and it must take up the chunk's last bytes.
            if (type == 0x2F)
                return reader.atEnd() ? QString()
                                      : QCoreApplication::translate(
                                            "StandardMidiFile", "events follow the end of a track");
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            quint32 length = 0;
            if (!reader.variable(length) || !reader.skip(length))
                return QCoreApplication::translate("StandardMidiFile",
                                                   "a system exclusive event is cut off");
            // A system exclusive event cancels running status, so a data byte right after it is
            // refused above.
            running = 0;
            continue;
        }
        // 0xF0, 0xF7 and 0xFF are handled above, so this refuses 0xF1 to 0xFE, the system common
        // and real-time bytes.
        if (status > 0xEF)
            return QCoreApplication::translate("StandardMidiFile",
                                               "the file holds an event a file may not carry");
        running = status;
        const int dataBytes = (status >= 0xC0 && status < 0xE0) ? 1 : 2;
        for (int i = 0; i < dataBytes; ++i) {
            quint8 data = 0;
            if (!reader.byte(data))
                return QCoreApplication::translate("StandardMidiFile", "an event is cut off");
            if (data >= 0x80)
                return QCoreApplication::translate("StandardMidiFile",
                                                   "an event holds a value above 127");
        }
    }
    // The chunk ran out without end-of-track.
    return QCoreApplication::translate("StandardMidiFile", "a track has no end-of-track event");
}

} // namespace

// 0x0FFFFFFF is the most that four 7-bit groups can hold. Groups are prepended from the lowest,
// and every group but the last gets the high bit: 200 becomes 0x81 0x48.
QByteArray variableLength(quint32 value) {
    require(value <= 0x0FFFFFFF, QStringLiteral("a time beyond what MIDI can carry"));
    QByteArray out;
    out.prepend(char(value & 0x7F));
    value >>= 7;
    while (value) {
        out.prepend(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    return out;
}

QByteArray write(const MidiSong& song) {
    // The division's top bit would mark SMPTE timing, which problem() refuses, so 0x7FFF is the
    // most ticks; the tempo must fit the three bytes of its meta event.
    require(song.ticksPerQuarter > 0 && song.ticksPerQuarter <= 0x7FFF,
            QStringLiteral("ticks per quarter note must be 1 to 32767"));
    require(song.microsecondsPerQuarter > 0 && song.microsecondsPerQuarter <= 0xFFFFFF,
            QStringLiteral("the tempo is out of range"));

    QList<Event> events;
    // Tempo meta event FF 51 03 and three bytes, with order 0 so that it leads tick 0 ahead of the
    // program changes.
    QByteArray tempo("\xFF\x51\x03", 3);
    bigEndian(tempo, quint32(song.microsecondsPerQuarter), 3);
    events.append({0, 0, tempo});
    for (const MidiProgram& p : song.programs) {
        require(p.channel >= 0 && p.channel < 16 && p.program >= 0 && p.program < 128,
                QStringLiteral("a program change is out of range"));
        events.append({0, 1, channelMessage(0xC0, p.channel, p.program)});
    }
    // The track lasts at least to endTick, a negative value counting as 0, and at least to the
    // latest note off.
    qint64 last = std::max(0, song.endTick);
    for (const MidiNote& n : song.notes) {
        require(n.channel >= 0 && n.channel < 16 && n.key >= 0 && n.key < 128 && n.velocity > 0 &&
                    n.velocity < 128 && n.start >= 0 && n.length > 0,
                QStringLiteral("a note is out of range"));
        // Summed in qint64 so that a start near the int limit plus a length does not overflow.
        const qint64 off = qint64(n.start) + n.length;
        events.append({n.start, 3, channelMessage(0x90, n.channel, n.key, n.velocity)});
        // Note off with release velocity 64, at order 2, so that a note ending at tick t is
        // released before one starting there on the same key; the other way round, the new note
        // would be cut at once.
        events.append({off, 2, channelMessage(0x80, n.channel, n.key, 64)});
        last = std::max(last, off);
    }
    // A player loops a tune from its end; one that ends where it starts never moves on.
    require(last > 0, QStringLiteral("the song lasts no time at all"));
    // A stable sort keeps events of equal tick and order in insertion order, for example program
    // changes in list order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    QByteArray track;
    qint64 now = 0;
    for (const Event& e : events) {
        // Each delta is the gap to the previous event: events at 0, 480, 480 give deltas 0, 480,
        // 0. A gap above 0x0FFFFFFF throws in variableLength().
        track += variableLength(quint32(e.tick - now));
        track += e.bytes;
        now = e.tick;
    }
    // End-of-track sits at `last`, so an endTick past the last note off leaves silence before a
    // looping player starts over.
    track += variableLength(quint32(last - now));
    track += QByteArray("\xFF\x2F\x00", 3);

    // Header chunk: "MThd", length 6, format 0, one track, then ticks per quarter note.
    QByteArray file("MThd", 4);
    bigEndian(file, 6, 4);
    bigEndian(file, 0, 2); // format 0: a single track
    bigEndian(file, 1, 2);
    bigEndian(file, quint32(song.ticksPerQuarter), 2);
    file += QByteArray("MTrk", 4);
    // The track length can only be written once the whole track is built.
    bigEndian(file, quint32(track.size()), 4);
    file += track;
    return file;
}

QString problem(const QByteArray& bytes) {
    // 14 bytes are the header's name, its length and its three 2-byte fields.
    if (bytes.size() < 14 || !bytes.startsWith("MThd"))
        return QCoreApplication::translate("StandardMidiFile",
                                           "it does not start with a MIDI header");
    const quint32 headerLength = readBigEndian(bytes, 4, 4);
    // A header longer than 6 is allowed and its extra bytes are skipped at `at`; one running past
    // the data is refused. size is at least 14 here, so size - 8 is positive.
    if (headerLength < 6 || headerLength > quint32(bytes.size() - 8))
        return QCoreApplication::translate("StandardMidiFile", "its MIDI header is damaged");
    const quint32 format = readBigEndian(bytes, 8, 2);
    const quint32 tracks = readBigEndian(bytes, 10, 2);
    const quint32 division = readBigEndian(bytes, 12, 2);
    // Format 0 must hold exactly one track, and a division of 0 would give ticks no length.
    if (format > 2 || tracks == 0 || (format == 0 && tracks != 1) || division == 0)
        return QCoreApplication::translate("StandardMidiFile", "its MIDI header is damaged");
    // FluidSynth cannot load the files refused below, and its player, told to
    // loop, tries to load them again at once, for ever.
    if (division & 0x8000)
        return QCoreApplication::translate(
            "StandardMidiFile", "it is timed in SMPTE frames, which the player cannot follow");

    qsizetype at = 8 + qsizetype(headerLength);
    quint32 found = 0;
    quint64 longest = 0;
    // Only the declared number of tracks is walked; any bytes after the last one are never looked
    // at.
    while (found < tracks) {
        if (bytes.size() - at < 8)
            return QCoreApplication::translate("StandardMidiFile", "it holds %1 of its %2 tracks")
                .arg(found)
                .arg(tracks);
        const quint32 length = readBigEndian(bytes, at + 4, 4);
        // After the check above, size - at - 8 cannot be negative.
        if (length > quint32(bytes.size() - at - 8))
            return QCoreApplication::translate("StandardMidiFile", "a track is cut off");
        // The player cannot skip a chunk of another kind before its last track.
        const QByteArray name = bytes.mid(at, 4);
        if (name.contains('\0'))
            return QCoreApplication::translate("StandardMidiFile",
                                               "a chunk's name holds zero bytes");
        if (name != "MTrk")
            return QCoreApplication::translate("StandardMidiFile",
                                               "a chunk other than a track comes before a track");
        quint64 ticks = 0;
        const QString trouble = trackProblem(bytes, at + 8, at + 8 + length, ticks);
        if (!trouble.isEmpty())
            return trouble;
        // The tune lasts as long as its longest track.
        longest = std::max(longest, ticks);
        ++found;
        at += 8 + qsizetype(length);
    }
    // One that ends where it starts is started over without end.
    if (longest == 0)
        return QCoreApplication::translate("StandardMidiFile", "the tune lasts no time at all");
    return {};
}

// Open errors, read errors and problem()'s reasons all come out as one QuillError naming the path.
QByteArray read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QuillError(
            QCoreApplication::translate("StandardMidiFile", "Cannot open the tune %1: %2")
                .arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw QuillError(
            QCoreApplication::translate("StandardMidiFile", "Cannot read the tune %1: %2")
                .arg(path, file.errorString()));
    const QString trouble = problem(bytes);
    if (!trouble.isEmpty())
        throw QuillError(QCoreApplication::translate("StandardMidiFile",
                                                     "The tune %1 is not a playable MIDI file: %2")
                             .arg(path, trouble));
    return bytes;
}

} // namespace StandardMidiFile
