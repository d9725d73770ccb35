#pragma once
// Whether the main window is inside remote work of its own: a listing under the action lock, a
// folder walk in its batch, or a command on the pane's FTP connection. Whatever the event loop
// runs meanwhile (a worker's end, an automation call) must wait until that has ended: started
// then, it would find the connection busy, or drop the tree nodes the work goes through.
class TfrmFTPTrakonMain;

bool RemoteWorkRunning(TfrmFTPTrakonMain &AForm);
