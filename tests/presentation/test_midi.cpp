/*
 * Checks the standard MIDI file writer and checker and the built-in background tune. Small helpers
 * build files from raw bytes (fileAround wraps events in a one-track header) and walk a written
 * track to total its delta times (trackTicks). The writer is tested on exact output bytes, on
 * where the track ends and on notes it must refuse; the checker is tested on damaged, cut and
 * unplayable files; reading is tested on real temporary files. The tune test ties these together:
 * it must pass the checker, last a bounded time and end on a bar line.
 */
#include "ErrorOf.h"
#include "presentation/BackgroundTune.h"
#include "presentation/StandardMidiFile.h"
#include "core/QuillError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each int becomes one byte, so values from 0 to 255 give the byte as written.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A file of one track around the given event bytes.
QByteArray fileAround(const QByteArray& events) {
    // A 14-byte header chunk: the test rows below show byte 9 as the format, byte 11 as the track
    // count and bytes 12 and 13 as the division, here one track in format 0 with a nonzero
    // division.
    QByteArray file = bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0});
    // Only the last of the four length bytes is set, which holds the event length for the short
    // event runs these tests build.
    file += bytes({'M', 'T', 'r', 'k', 0, 0, 0, int(events.size())});
    return file + events;
}

// Sums the delta times of a format 0 file's only track: its length in ticks.
int trackTicks(const QByteArray& file) {
    // Starts at byte 22, past the 14-byte header and the 8-byte track chunk header that fileAround
    // and the writer put first.
    int at = 22;
    int ticks = 0;
    quint8 running = 0;
    while (at < file.size()) {
        int delta = 0;
        quint8 b = 0;
        // A variable-length delta: seven bits per byte, high bit set on every byte but the last;
        // for example 0x81 0x48 gives (1 << 7) | 0x48 = 200.
        do {
            b = quint8(file[at++]);
            delta = (delta << 7) | (b & 0x7F);
        } while (b & 0x80);
        ticks += delta;
        quint8 status = quint8(file[at]);
        // A meta event: FF 2F ends the track and yields the total; any other is skipped as FF,
        // type, one length byte and that many data bytes.
        if (status == 0xFF) {
            if (quint8(file[at + 1]) == 0x2F)
                return ticks;
            at += 3 + quint8(file[at + 2]);
            continue;
        }
        // A status byte sets running status and is consumed; otherwise the data bytes that follow
        // reuse the last status.
        if (status >= 0x80) {
            running = status;
            ++at;
        }
        // Status 0xC0 to 0xDF (program change and channel pressure) carries one data byte; every
        // other channel event carries two.
        at += (running >= 0xC0 && running < 0xE0) ? 1 : 2;
    }
    // Reached only when the bytes run out before an end-of-track event.
    return -1;
}

} // namespace

class TestMidi : public QObject {
    Q_OBJECT

private slots:
    void variableLength_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("zero") << 0u << bytes({0x00});
        QTest::newRow("largest single byte") << 0x7Fu << bytes({0x7F});
        QTest::newRow("smallest two bytes") << 0x80u << bytes({0x81, 0x00});
        // 0x2000 is 64 << 7, so the first byte is 0x80 | 64 = 0xC0 with a continuation bit, and
        // the last seven bits are zero.
        QTest::newRow("0x2000") << 0x2000u << bytes({0xC0, 0x00});
        QTest::newRow("largest two bytes") << 0x3FFFu << bytes({0xFF, 0x7F});
        QTest::newRow("smallest three bytes") << 0x4000u << bytes({0x81, 0x80, 0x00});
        // 0x0FFFFFFF is the largest value four bytes of seven bits each can hold.
        QTest::newRow("largest") << 0x0FFFFFFFu << bytes({0xFF, 0xFF, 0xFF, 0x7F});
    }
    void variableLength() {
        QFETCH(quint32, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(StandardMidiFile::variableLength(value), encoded);
    }

    void writesExactBytes() {
        MidiSong song;
        song.ticksPerQuarter = 96;
        song.microsecondsPerQuarter = 0x07A120; // 500000
        // Program 32 on channel 1, written as status 0xC1 followed by 32.
        song.programs = {{1, 32}};
        // Two notes of one key back to back: the first must end before the second starts.
        song.notes = {{1, 60, 100, 0, 96}, {1, 60, 90, 96, 200}};
        song.endTick = 384;
        // The track length 31 is the bytes below: tempo 7, program 3, three note events of 4 each,
        // the last note off of 5 with its two-byte delta, and end of track 4. Note offs go out
        // with velocity 64, and 0x58 is 88 ticks, taking 296 to 384.
        const QByteArray expected = bytes(
            {'M',  'T',  'h',  'd', 0,  0, 0,  6,    0,    0,    0,    1,    0,    96,   'M',
             'T',  'r',  'k',  0,   0,  0, 31, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo
             0x00, 0xC1, 32,                                                             // program
             0x00, 0x91, 60,   100,     // first note on
             0x60, 0x81, 60,   64,      // first note off at 96
             0x00, 0x91, 60,   90,      // second note on at 96
             0x81, 0x48, 0x81, 60,  64, // second note off at 296
             0x58, 0xFF, 0x2F, 0x00});  // end of track at 384
        QCOMPARE(StandardMidiFile::write(song), expected);
        // The writer's own output passes the checker.
        QCOMPARE(StandardMidiFile::problem(expected), QString());
    }

    void trackEndsAfterLastNote() {
        MidiSong song;
        // The note starts at 100 and lasts 900, so it ends at tick 1000.
        song.notes = {{0, 64, 80, 100, 900}};
        song.endTick = 480; // earlier than the note's end: the note wins
        QCOMPARE(trackTicks(StandardMidiFile::write(song)), 1000);
        song.endTick = 4000;
        // A later end tick stretches the track past the last note with a rest.
        QCOMPARE(trackTicks(StandardMidiFile::write(song)), 4000);
    }

    void refusesWhatMidiCannotCarry_data() {
        QTest::addColumn<MidiNote>("note");
        // Each row breaks one field: channels run 0 to 15, keys and velocities 0 to 127 with
        // velocity 0 refused, starts may not be negative and lengths must be above zero.
        QTest::newRow("channel 16") << MidiNote{16, 60, 80, 0, 10};
        QTest::newRow("key 128") << MidiNote{0, 128, 80, 0, 10};
        QTest::newRow("negative key") << MidiNote{0, -1, 80, 0, 10};
        QTest::newRow("silent velocity") << MidiNote{0, 60, 0, 0, 10};
        QTest::newRow("velocity 128") << MidiNote{0, 60, 128, 0, 10};
        QTest::newRow("negative start") << MidiNote{0, 60, 80, -5, 10};
        QTest::newRow("no length") << MidiNote{0, 60, 80, 0, 0};
    }
    void refusesWhatMidiCannotCarry() {
        QFETCH(MidiNote, note);
        MidiSong song;
        song.notes = {note};
        QCOMPARE(errorOf([&] { StandardMidiFile::write(song); }),
                 QStringLiteral("Cannot write the MIDI song: a note is out of range"));
    }

    // The check would refuse it, and a player looping it would never move on.
    void refusesASongOfNoTime() {
        MidiSong song;
        // A program change alone: no notes and an end tick left as the song's default, so the song
        // has no length.
        song.programs = {{0, 1}};
        QCOMPARE(errorOf([&] { StandardMidiFile::write(song); }),
                 QStringLiteral("Cannot write the MIDI song: the song lasts no time at all"));
    }

    void problem_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        // A complete note of 96 ticks (0x60) plus the end-of-track event, used to build most rows.
        const QByteArray end = bytes({0x00, 0xFF, 0x2F, 0x00});
        const QByteArray note = bytes({0x00, 0x90, 60, 80, 0x60, 0x80, 60, 64});
        QTest::newRow("complete") << fileAround(note + end) << QString();
        // Running status: after 0x90 the events carry only key and velocity, and a velocity of 0
        // ends a note as a note off would.
        QTest::newRow("running status")
            << fileAround(bytes({0x00, 0x90, 60, 80, 0x10, 64, 80, 0x60, 60, 0, 0x00, 64, 0}) + end)
            << QString();
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("it does not start with a MIDI header");
        QTest::newRow("text") << QByteArray("This is not a tune, just some text.")
                              << QStringLiteral("it does not start with a MIDI header");
        // The first 14 bytes are the header alone, so the one track it declares never comes.
        QTest::newRow("header only")
            << fileAround(note + end).left(14) << QStringLiteral("it holds 0 of its 1 tracks");
        QByteArray cut = fileAround(note + end);
        cut.chop(1);
        // Dropping the final byte leaves the track shorter than its length says.
        QTest::newRow("last byte missing") << cut << QStringLiteral("a track is cut off");
        QTest::newRow("no end of track")
            << fileAround(note) << QStringLiteral("a track has no end-of-track event");
        QTest::newRow("data byte first")
            << fileAround(bytes({0x00, 60, 80}) + end)
            << QStringLiteral("a data byte stands where an event should start");
        QByteArray twoTracks = fileAround(note + end);
        // Byte 11 is the track count, so the format 0 header now declares two tracks.
        twoTracks[11] = 2;
        QTest::newRow("format 0 with two tracks")
            << twoTracks << QStringLiteral("its MIDI header is damaged");
        QByteArray noDivision = fileAround(note + end);
        // Bytes 12 and 13 form the division; zero ticks per quarter is refused.
        noDivision[12] = 0;
        noDivision[13] = 0;
        QTest::newRow("no division") << noDivision << QStringLiteral("its MIDI header is damaged");

        // Files FluidSynth cannot play through: it starts them over at once, for ever.
        QByteArray smpte = fileAround(note + end);
        smpte[12] = char(0xE7); // 25 frames a second
        smpte[13] = 40;         // 40 ticks a frame
        QTest::newRow("SMPTE division")
            << smpte
            << QStringLiteral("it is timed in SMPTE frames, which the player cannot follow");
        // Just the header chunk of a one-track file, for splicing other chunks after it.
        const QByteArray header = fileAround(end).left(14);
        // A foreign chunk: a four-letter name, length 2, and two data bytes.
        const QByteArray other = bytes({'X', 'F', 'I', 'L', 0, 0, 0, 2, 1, 2});
        QTest::newRow("other chunk before the track")
            << header + other + fileAround(note + end).mid(14)
            << QStringLiteral("a chunk other than a track comes before a track");
        QByteArray twoTrackHeader = header;
        // Byte 9 raised to format 1 and byte 11 to two tracks, so a foreign chunk between the
        // tracks is a legal layout that is still refused.
        twoTrackHeader[9] = 1;
        twoTrackHeader[11] = 2;
        QTest::newRow("other chunk between tracks")
            << twoTrackHeader + fileAround(note + end).mid(14) + other +
                   fileAround(note + end).mid(14)
            << QStringLiteral("a chunk other than a track comes before a track");
        QTest::newRow("chunk named with zero bytes")
            << header + bytes({0, 0, 0, 0, 0, 0, 0, 0}) + fileAround(note + end).mid(14)
            << QStringLiteral("a chunk's name holds zero bytes");
        // A foreign chunk after all declared tracks is accepted.
        QTest::newRow("other chunk after the tracks")
            << fileAround(note + end) + other << QString();
        QTest::newRow("no time at all")
            << fileAround(end) << QStringLiteral("the tune lasts no time at all");
        // The note starts and ends at delta 0, so the track totals zero ticks and is refused.
        QTest::newRow("notes at the start only")
            << fileAround(bytes({0x00, 0x90, 60, 80, 0x00, 0x80, 60, 64}) + end)
            << QStringLiteral("the tune lasts no time at all");
        // A track of one 96-tick rest and no notes still has length, so it passes.
        QTest::newRow("a rest only") << fileAround(bytes({0x60, 0xFF, 0x2F, 0x00})) << QString();
    }
    void problem() {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        QCOMPARE(StandardMidiFile::problem(file), problem);
    }

    void read_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("tune") << QStringLiteral("music.mid") << BackgroundTune::midi() << QString();
        QTest::newRow("missing") << QStringLiteral("gone.mid") << QByteArray()
                                 << QStringLiteral(
                                        "Cannot open the tune %1: No such file or directory");
        QTest::newRow("folder") << QStringLiteral("folder.mid") << QByteArray()
                                << QStringLiteral("Cannot open the tune %1: ");
        QTest::newRow("text") << QStringLiteral("notes.mid") << QByteArray("la la la")
                              << QStringLiteral(
                                     "The tune %1 is not a playable MIDI file: it does not "
                                     "start with a MIDI header");
    }
    void read() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // A folder at the path makes the open fail, and an empty content means no file is made at
        // all.
        if (name == QLatin1String("folder.mid")) {
            QVERIFY(QDir().mkpath(path));
        } else if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QByteArray read;
        // The thrown error's message is captured, and the read bytes are kept when nothing is
        // thrown.
        const QString message = errorOf([&] { read = StandardMidiFile::read(path); });
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(read, content);
        } else {
            // Only the start of the message is compared, with the path put in for %1; any text
            // after it is not checked.
            QVERIFY2(message.startsWith(error.arg(path)), qPrintable(message));
        }
    }

    void backgroundTune() {
        const QByteArray tune = BackgroundTune::midi();
        QCOMPARE(StandardMidiFile::problem(tune), QString());
        QCOMPARE(BackgroundTune::midi(), tune); // the same file on every install
        const MidiSong song = BackgroundTune::song();
        // About twenty seconds, and the loop starts on a bar line.
        const double seconds =
            double(trackTicks(tune)) * song.microsecondsPerQuarter / 1e6 / song.ticksPerQuarter;
        // Seconds are ticks times microseconds per quarter, over a million and over ticks per
        // quarter: for example 19200 ticks at 480 ticks and 500000 microseconds a quarter give 20
        // seconds.
        QVERIFY2(seconds > 10 && seconds < 40, qPrintable(QString::number(seconds)));
        // A whole number of four-quarter bars, so a player looping the tune restarts on a bar
        // line.
        QCOMPARE(trackTicks(tune) % (4 * song.ticksPerQuarter), 0);
        // Notes stay within a comfortable range: nothing shrill, nothing rumbling.
        for (const MidiNote& n : song.notes) {
            QVERIFY(n.key >= 28 && n.key <= 84);
            QVERIFY(n.velocity <= 100);
        }
    }
};

// Builds the application object and runs every private slot of TestMidi in turn.
QTEST_MAIN(TestMidi)
#include "test_midi.moc"
