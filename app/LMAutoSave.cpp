// Recovery copies of the open notes, written from the message loop.
#include "LMAutoSave.h"

#include <QElapsedTimer>
#include <algorithm>

#include "LMNotebook.h"
#include "LMRecovery.h"

namespace {

// Enough to let a burst of keys end before the note is written.
constexpr std::int64_t QuietMs = 2000;
// A slice of a copy on the message loop: well under what a key may take.
constexpr std::int64_t SliceMs = 2;
// Boxes written between two looks at the clock (well under a millisecond).
constexpr std::size_t SliceBoxes = 256;

}  // namespace

std::int64_t LMAutoSaveInterval() {
  bool ok = false;
  const qint64 value = qEnvironmentVariable("LUMORA_RECOVERY_INTERVAL_MS").toLongLong(&ok);
  return ok && value > 0 ? value : LMAutoSaveIntervalMs;
}

TLMSaveSchedule::TLMSaveSchedule(std::int64_t AIntervalMs, std::int64_t AQuietMs)
    : FInterval(AIntervalMs), FQuiet(std::min(AQuietMs, AIntervalMs)) {}

void TLMSaveSchedule::Changed(std::int64_t ANow) {
  if (!FFirst) FFirst = ANow;
  FLast = ANow;
}

void TLMSaveSchedule::Failed(std::int64_t ANow) {
  // The quiet moment is past the interval: only a new change brings it forward.
  FFirst = ANow;
  FLast = ANow + FInterval;
}

std::optional<std::int64_t> TLMSaveSchedule::Deadline() const {
  if (!FFirst) return std::nullopt;
  return std::min(FLast + FQuiet, *FFirst + FInterval);
}

TLMAutoSave::TLMAutoSave(TLNNotebook& ANotes, TLNRecoveryStore& AStore, std::int64_t AIntervalMs, TClock AClock,
                         TFailureShown AFailureShown)
    : FNotes(ANotes),
      FStore(AStore),
      FInterval(AIntervalMs),
      FClock(std::move(AClock)),
      FFailureShown(std::move(AFailureShown)) {
  if (!FClock) {
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    FClock = [started] { return started->elapsed(); };
  }
  FTimer.setSingleShot(true);
  connect(&FTimer, &QTimer::timeout, this, [this] { WriteDue(); });
  FSliceTimer.setSingleShot(true);
  FSliceTimer.setInterval(0);
  connect(&FSliceTimer, &QTimer::timeout, this, [this] { WriteSlices(SliceMs); });
  FWorker.setMaxThreadCount(1);
}

// The notes may be gone already: copies under way are dropped.
TLMAutoSave::~TLMAutoSave() { FWorker.waitForDone(); }

void TLMAutoSave::Flush() {
  WriteSlices(INT64_MAX);
  FWorker.waitForDone();
}

bool TLMAutoSave::Copying(const TLNNote& ANote) const {
  const auto found = FEntries.find(&ANote);
  return found != FEntries.end() && found->second.Copy;
}

std::string TLMAutoSave::LastError() const {
  std::lock_guard<std::mutex> hold(FErrorLock);
  return FLastError;
}

TLMAutoSave::TEntry& TLMAutoSave::EntryOf(TLNNote& ANote) {
  auto found = FEntries.find(&ANote);
  if (found == FEntries.end())
    found = FEntries.emplace(&ANote, TEntry{FNextId++, TLMSaveSchedule(FInterval, QuietMs), nullptr}).first;
  return found->second;
}

int TLMAutoSave::CopyId(const TLNNote& ANote) const {
  const auto found = FEntries.find(&ANote);
  return found == FEntries.end() ? -1 : found->second.Id;
}

bool TLMAutoSave::IsOpen(const TLNNote* ANote) const {
  for (int i = 0; i < FNotes.NoteCount(); ++i)
    if (FNotes.Notes(i) == ANote) return true;
  return false;
}

void TLMAutoSave::NoteEdited(TLNNote& ANote) {
  TEntry& entry = EntryOf(ANote);
  // A copy under way would no longer be the note.
  entry.Copy.reset();
  if (ANote.Modified()) {
    entry.Schedule.Changed(FClock());
  } else {
    entry.Schedule.Written();
    PostRemove(entry.Id);
  }
  Arm();
}

void TLMAutoSave::Post(TLNNote& ANote, TEntry& AEntry, std::unique_ptr<TLNNoteTextSlices> ACopy) {
  AEntry.Schedule.Written();
  FWorker.start([this, id = AEntry.Id, name = ANote.FileName(), size = ANote.DiskSize(), time = ANote.DiskTime(),
                 copy = std::shared_ptr<TLNNoteTextSlices>(std::move(ACopy))] {
    std::string error;
    try {
      FStore.Write(id, name, size, time, copy->Join());
    } catch (const std::exception& e) {
      // The editor itself goes on; the copy is tried again later.
      error = e.what();
      qWarning("%s", e.what());
    }
    {
      std::lock_guard<std::mutex> hold(FErrorLock);
      FLastError = error;
    }
    QMetaObject::invokeMethod(this, [this, id, error] { Finished(id, error); }, Qt::QueuedConnection);
  });
}

void TLMAutoSave::WriteSlices(std::int64_t AMs) {
  QElapsedTimer slice;
  slice.start();
  bool more = false;
  for (auto& [note, entry] : FEntries) {
    if (!entry.Copy) continue;
    if (!IsOpen(note) || !note->Modified()) {
      entry.Copy.reset();
      continue;
    }
    if (!entry.Copy->Current()) {
      // Changed without telling: made again after a quiet moment.
      entry.Copy.reset();
      entry.Schedule.Changed(FClock());
      continue;
    }
    bool whole = false;
    while (!whole && slice.elapsed() < AMs) whole = entry.Copy->WriteSome(SliceBoxes);
    if (whole)
      Post(*note, entry, std::move(entry.Copy));
    else
      more = true;
  }
  if (more)
    FSliceTimer.start();
  else
    FSliceTimer.stop();
  Arm();
}

void TLMAutoSave::Finished(int AId, const std::string& AError) {
  const bool failing = !AError.empty();
  // Told once when the failures start, and once when they end.
  if (failing != FFailing) {
    FFailing = failing;
    if (FFailureShown) FFailureShown(AError);
  }
  if (!failing) return;
  for (auto& [note, entry] : FEntries)
    // Unless the note was saved, closed or changed again in the meantime.
    if (entry.Id == AId && IsOpen(note) && note->Modified() && !entry.Schedule.Deadline())
      entry.Schedule.Failed(FClock());
  Arm();
}

void TLMAutoSave::PostRemove(int AId) {
  FWorker.start([this, AId] { FStore.Remove(AId); });
}

void TLMAutoSave::WriteNow(TLNNote& ANote) {
  auto copy = std::make_unique<TLNNoteTextSlices>(ANote);
  copy->WriteSome(SIZE_MAX);
  TEntry& entry = EntryOf(ANote);
  entry.Copy.reset();
  Post(ANote, entry, std::move(copy));
  Flush();
}

void TLMAutoSave::WriteDue() {
  const std::int64_t now = FClock();
  for (auto it = FEntries.begin(); it != FEntries.end();) {
    // A note that left the notebook was closed with the user's consent.
    if (!IsOpen(it->first)) {
      PostRemove(it->second.Id);
      it = FEntries.erase(it);
      continue;
    }
    TEntry& entry = it->second;
    if (!entry.Copy && entry.Schedule.Due(now)) {
      if (it->first->IsEditingCaption()) {
        // The caption being typed is not in the diagram yet: the copy is
        // made a quiet moment after the edit.
        entry.Schedule.Written();
        entry.Schedule.Changed(now);
      } else if (it->first->Modified()) {
        entry.Copy = std::make_unique<TLNNoteTextSlices>(*it->first);
        // Edits that keep interrupting the slices for a whole interval
        // more would leave the work unsaved: the copy is made in one go.
        if (entry.Schedule.LongOverdue(now)) {
          entry.Copy->WriteSome(SIZE_MAX);
          Post(*it->first, entry, std::move(entry.Copy));
        } else {
          FSliceTimer.start();
        }
      } else {
        entry.Schedule.Written();
      }
    }
    ++it;
  }
  Arm();
}

void TLMAutoSave::Arm() {
  std::optional<std::int64_t> next;
  for (const auto& [note, entry] : FEntries)
    if (const auto deadline = entry.Schedule.Deadline(); deadline && !entry.Copy)
      next = next ? std::min(*next, *deadline) : *deadline;
  if (!next) {
    FTimer.stop();
    return;
  }
  FTimer.start(static_cast<int>(std::max<std::int64_t>(0, *next - FClock())));
}
