#pragma once
// Writes the recovery copy of every note with unsaved changes, debounced:
// a copy is written once the note has been quiet for a moment, and at the
// latest one interval after the first change it does not hold yet, so
// continuous typing writes once per interval, not at every key. The note's
// text is made on the message loop in slices of a few milliseconds between
// events (the diagram on show is live there), starting again when the note
// changes in between; the text is joined and the files are written on a
// worker thread, one job after another, so neither a big note nor a slow
// disk stalls typing.
// A copy that cannot be written (a full disk) is tried again every interval
// until it is, and the window is told when the failures start and end.

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "LMNoteTextSlices.h"

class TLNNote;
class TLNNotebook;
class TLNRecoveryStore;

// The default interval: no more than this much work is lost.
constexpr std::int64_t LMAutoSaveIntervalMs = 10000;
// The interval, shortened by LUMORA_RECOVERY_INTERVAL_MS (for tests) when
// that holds a positive number of milliseconds.
std::int64_t LMAutoSaveInterval();

// When a copy falls due, in milliseconds of any clock.
class TLMSaveSchedule {
 public:
  // A copy waits for AQuietMs without changes, but never longer than
  // AIntervalMs after the first change it does not hold.
  TLMSaveSchedule(std::int64_t AIntervalMs, std::int64_t AQuietMs);
  void Changed(std::int64_t ANow);
  // The time the pending changes must be written, or none.
  std::optional<std::int64_t> Deadline() const;
  bool Due(std::int64_t ANow) const { return Deadline() && ANow >= *Deadline(); }
  // A whole interval past the deadline: edits kept interrupting the copy.
  bool LongOverdue(std::int64_t ANow) const { return FFirst && ANow >= *FFirst + 2 * FInterval; }
  void Written() { FFirst.reset(); }
  // The copy could not be written: tried again one interval from ANow, or
  // sooner after another change.
  void Failed(std::int64_t ANow);

 private:
  std::int64_t FInterval;
  std::int64_t FQuiet;
  std::optional<std::int64_t> FFirst;
  std::int64_t FLast = 0;
};

class TLMAutoSave : public QObject {
 public:
  using TClock = std::function<std::int64_t()>;
  // The failure of the first write that failed after a good one, or empty
  // for the first good write after failures.
  using TFailureShown = std::function<void(const std::string&)>;
  // AStore must be open. AClock defaults to a monotonic clock.
  TLMAutoSave(TLNNotebook& ANotes, TLNRecoveryStore& AStore, std::int64_t AIntervalMs, TClock AClock = {},
              TFailureShown AFailureShown = {});
  // Waits for the writes under way.
  ~TLMAutoSave() override;

  // A note changed or was saved: a saved note's copy goes at once, a
  // modified one is scheduled.
  void NoteEdited(TLNNote& ANote);
  // Writes every copy that is due now; the timer calls it.
  void WriteDue();
  // Writes the note's copy now and waits for it (a restored note must not
  // wait for a change).
  void WriteNow(TLNNote& ANote);
  // Finishes the copies under way, then waits until every copy handed to
  // the worker is written or removed.
  void Flush();
  // Whether the note's copy is being made between events now.
  bool Copying(const TLNNote& ANote) const;
  // The copy's number of the note, or -1 when it has none yet.
  int CopyId(const TLNNote& ANote) const;
  // The failure of the last write, empty after a good one.
  std::string LastError() const;

 private:
  struct TEntry {
    int Id;
    TLMSaveSchedule Schedule;
    // The copy being made between events, or none.
    std::unique_ptr<TLNNoteTextSlices> Copy;
  };
  TEntry& EntryOf(TLNNote& ANote);
  bool IsOpen(const TLNNote* ANote) const;
  void Arm();
  // Makes the next slice of every copy under way, for a few milliseconds
  // (AMs), or the whole rest of each.
  void WriteSlices(std::int64_t AMs);
  // Hands the note's copy, whole, to the worker.
  void Post(TLNNote& ANote, TEntry& AEntry, std::unique_ptr<TLNNoteTextSlices> ACopy);
  void PostRemove(int AId);
  // On the message loop, after a write: a failed copy is tried again later.
  void Finished(int AId, const std::string& AError);

  TLNNotebook& FNotes;
  TLNRecoveryStore& FStore;
  std::int64_t FInterval;
  TClock FClock;
  TFailureShown FFailureShown;
  bool FFailing = false;
  QTimer FTimer;
  // Runs the slices, one between two turns of the message loop.
  QTimer FSliceTimer;
  int FNextId = 1;
  std::map<TLNNote*, TEntry, std::less<>> FEntries;
  mutable std::mutex FErrorLock;
  std::string FLastError;
  // One thread: the jobs of a copy run in the order they were given.
  QThreadPool FWorker;
};
