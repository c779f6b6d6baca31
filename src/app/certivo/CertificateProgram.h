#pragma once
// The parts of the certificate program that meet the core: the main window's command
// hooks, the certificate windows with their single-instance dialogs, and the password
// protection. The program's main installs them, and so does the help-screenshot tool,
// which shows the same windows.

// Installs the hooks of the main window's commands (core/ShellHooks.h), the
// certificate-window factory with its services, and registers the dialogs of the
// certificate windows and of the password protection by number (core/StartupObjects.h).
// To be called once, before the start-up runs.
void InstallCertificateProgram();
