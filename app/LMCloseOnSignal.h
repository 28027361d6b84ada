#pragma once
// A desktop session that ends, or a terminal that is closed, asks the editor
// to stop with SIGTERM, SIGHUP or SIGINT. The editor then closes its window as
// the close button would: it asks about unsaved notes and writes its settings.

class QWidget;

void CloseOnTerminationSignals(QWidget* AWindow);
