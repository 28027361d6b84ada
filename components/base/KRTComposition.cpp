#include "KRTComposition.h"

#include <QGuiApplication>
#include <QInputMethodEvent>

TKRTComposition::TKRTComposition() : QObject(QCoreApplication::instance()) {
  QCoreApplication::instance()->installEventFilter(this);
  // A composition belongs to the object that has the focus; when the focus
  // moves on, the input method resets it.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::focusObjectChanged, this, [this] { FComposing = false; });
}

TKRTComposition& TKRTComposition::Instance() {
  // Owned by the application object, so it goes with it.
  static TKRTComposition* instance = new TKRTComposition;
  return *instance;
}

bool TKRTComposition::OwnsKeys() const {
  return FComposing || (FEnded.isValid() && FEnded.elapsed() < EndGraceMs);
}

bool TKRTComposition::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::InputMethod) {
    const bool composing = !static_cast<QInputMethodEvent*>(AEvent)->preeditString().isEmpty();
    if (FComposing && !composing) FEnded.start();
    FComposing = composing;
  }
  return QObject::eventFilter(AWatched, AEvent);
}
