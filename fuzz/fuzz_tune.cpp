// The tune check on any bytes: an answer, never a crash or a hang. The same
// bytes also make a song: whatever write() makes of it, the check passes.
#include "Check.h"
#include "presentation/StandardMidiFile.h"
#include "core/QuillError.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Values around each edge write() guards, so both sides are tried.
MidiSong songOf(FuzzedDataProvider& in) {
    MidiSong song;
    song.ticksPerQuarter = in.ConsumeIntegralInRange(0, 0x8000);
    song.microsecondsPerQuarter = in.ConsumeIntegralInRange(0, 0x1000000);
    song.endTick = in.ConsumeIntegral<int>();
    const int programs = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < programs; ++i)
        song.programs << MidiProgram{in.ConsumeIntegralInRange(-1, 16),
                                     in.ConsumeIntegralInRange(-1, 128)};
    while (in.remaining_bytes() > 0 && song.notes.size() < 64) {
        MidiNote note;
        note.channel = in.ConsumeIntegralInRange(-1, 16);
        note.key = in.ConsumeIntegralInRange(-1, 128);
        note.velocity = in.ConsumeIntegralInRange(0, 128);
        note.start = in.ConsumeIntegral<int>();
        note.length = in.ConsumeIntegral<int>();
        song.notes << note;
    }
    return song;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StandardMidiFile::problem(bytesOf(data, size));

    FuzzedDataProvider in(data, size);
    QByteArray written;
    try {
        written = StandardMidiFile::write(songOf(in));
    } catch (const QuillError&) {
        return 0; // a value MIDI cannot carry, refused
    }
    const QString problem = StandardMidiFile::problem(written);
    check(problem.isEmpty(), "the tune check refuses a written song", problem);
    return 0;
}
