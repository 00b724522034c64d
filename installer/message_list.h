// The engine's and the uninstaller's messages: DISKLOOM_MESSAGE(id, name,
// English default), included by message_table.h and message_table.cpp. A
// new text the user sees gets a line here, never a literal in the code.
// clang-format off

// The buttons of the pages and of the disk prompt.
DISKLOOM_MESSAGE(kButtonBack, "ButtonBack", "< &Back")
DISKLOOM_MESSAGE(kButtonNext, "ButtonNext", "&Next >")
DISKLOOM_MESSAGE(kButtonFinish, "ButtonFinish", "Finish")
DISKLOOM_MESSAGE(kButtonCancel, "ButtonCancel", "Cancel")
DISKLOOM_MESSAGE(kButtonOK, "ButtonOK", "OK")
DISKLOOM_MESSAGE(kButtonBrowse, "ButtonBrowse", "B&rowse...")

// The welcome page; %1 the product's title.
DISKLOOM_MESSAGE(kWelcomeTitle, "WelcomeTitle", "Welcome to %1 Setup")
DISKLOOM_MESSAGE(kWelcomeText, "WelcomeText", "This program installs %1 on your computer.\n\nSetup copies the files from the installation disks. Keep the disks at hand: Setup asks for each one when it needs it.\n\nChoose Next to go on, or Cancel to quit Setup.")
DISKLOOM_MESSAGE(kExitSetupQuestion, "ExitSetupQuestion", "Setup has not installed anything yet.\n\nDo you want to quit Setup?")

// The licence and information pages.
DISKLOOM_MESSAGE(kLicenseTitle, "LicenseTitle", "Licence agreement")
DISKLOOM_MESSAGE(kLicenseAccept, "LicenseAccept", "I &accept the agreement")
DISKLOOM_MESSAGE(kLicenseDecline, "LicenseDecline", "I &do not accept the agreement")
DISKLOOM_MESSAGE(kInfoBeforeTitle, "InfoBeforeTitle", "Please read this before you go on")
DISKLOOM_MESSAGE(kInfoAfterTitle, "InfoAfterTitle", "Please read this before you start")

// The destination page; %1 a folder, a drive or an amount.
DISKLOOM_MESSAGE(kDestinationTitle, "DestinationTitle", "Choose the destination folder")
DISKLOOM_MESSAGE(kDestinationText, "DestinationText", "Setup will install the files into the folder below. To install them elsewhere, type another folder or choose Browse.")
DISKLOOM_MESSAGE(kDestinationGroup, "DestinationGroup", "Destination folder")
DISKLOOM_MESSAGE(kSpaceNeeded, "SpaceNeeded", "Space needed:")
DISKLOOM_MESSAGE(kSpaceFree, "SpaceFree", "Space free:")
DISKLOOM_MESSAGE(kSpaceOnDrive, "SpaceOnDrive", "%1 on %2")
DISKLOOM_MESSAGE(kSpaceUnknown, "SpaceUnknown", "unknown")
DISKLOOM_MESSAGE(kBrowseForTarget, "BrowseForTarget", "Choose the folder to install into:")
DISKLOOM_MESSAGE(kTargetNotFullPath, "TargetNotFullPath", "Please type the full path of the folder to install into, for example C:\\PROGRAM.")
DISKLOOM_MESSAGE(kTargetIsFile, "TargetIsFile", "%1 is a file, not a folder. Please choose a folder.")
DISKLOOM_MESSAGE(kNotEnoughSpace, "NotEnoughSpace", "There is not enough free space on %1: the installation needs %2 there, and %3 are free.\n\nFree some space, or choose a folder on another drive.")
DISKLOOM_MESSAGE(kMakeFolderQuestion, "MakeFolderQuestion", "The folder %1 does not exist.\n\nDo you want Setup to make it?")

// The page of the types and components; %1 a description, %2 its size.
DISKLOOM_MESSAGE(kChoiceTitle, "ChoiceTitle", "Choose the type of installation")
DISKLOOM_MESSAGE(kComponentsLabel, "ComponentsLabel", "Components:")
DISKLOOM_MESSAGE(kComponentSize, "ComponentSize", "%1 (%2)")
DISKLOOM_MESSAGE(kChoiceNotEnoughSpace, "ChoiceNotEnoughSpace", "There is not enough free space on %1: this choice needs %2 there, and %3 are free.")

// The progress page; %1 and %2 disk numbers or a file's name.
DISKLOOM_MESSAGE(kProgressTitle, "ProgressTitle", "Installing")
DISKLOOM_MESSAGE(kProgressText, "ProgressText", "Please wait while Setup copies the files.")
DISKLOOM_MESSAGE(kProgressDisk, "ProgressDisk", "Disk %1 of %2")
DISKLOOM_MESSAGE(kProgressFile, "ProgressFile", "File: %1")
DISKLOOM_MESSAGE(kWaitingForDisk, "WaitingForDisk", "Waiting for disk %1")
DISKLOOM_MESSAGE(kCancelling, "Cancelling", "Cancelling: Setup is removing what it has installed so far. Please wait.")
DISKLOOM_MESSAGE(kCannotStartInstall, "CannotStartInstall", "Setup could not start the installation.")
DISKLOOM_MESSAGE(kCannotShowPages, "CannotShowPages", "Setup could not show its pages; nothing was installed.")

// The disk prompt and the questions during the install.
DISKLOOM_MESSAGE(kDiskPrompt, "DiskPrompt", "Please insert disk %1\n\nPut it into the drive, or type the folder that holds it, and choose OK.")
DISKLOOM_MESSAGE(kDiskBrowsePrompt, "DiskBrowsePrompt", "Where is disk %1?")
DISKLOOM_MESSAGE(kDiskFolderMissing, "DiskFolderMissing", "Please type the folder that holds the disk.")
DISKLOOM_MESSAGE(kDamagedFile, "DamagedFile", "The file %1 on disk %2 is damaged or cannot be read.\n\nMend the disk or put in a good copy of it and choose Retry, or choose Cancel to stop the installation.")
DISKLOOM_MESSAGE(kCancelQuestion, "CancelQuestion", "Do you want to cancel the installation?\n\nEverything installed so far will be removed again.")

// The finish page; %1 the title, %2 the target folder.
DISKLOOM_MESSAGE(kFinishedTitle, "FinishedTitle", "Setup is complete")
DISKLOOM_MESSAGE(kFinishedText, "FinishedText", "%1 has been installed in %2.")
DISKLOOM_MESSAGE(kFinishedRestartText, "FinishedRestartText", "%1 has been installed in %2.\n\nSome files were in use and are replaced when Windows restarts: restart your computer before you use the program.")
DISKLOOM_MESSAGE(kCancelledTitle, "CancelledTitle", "Setup was cancelled")
DISKLOOM_MESSAGE(kCancelledText, "CancelledText", "The installation was cancelled. Everything it had installed was removed: your computer is as it was before.")
DISKLOOM_MESSAGE(kFailedTitle, "FailedTitle", "Setup failed")
DISKLOOM_MESSAGE(kFailedText, "FailedText", "The installation could not be completed, and everything it had installed was removed: your computer is as it was before.\n\n%1")
DISKLOOM_MESSAGE(kOpenReadme, "OpenReadme", "&Open %1 now")
DISKLOOM_MESSAGE(kStartProgram, "StartProgram", "&Start %1 now")
DISKLOOM_MESSAGE(kCannotOpen, "CannotOpen", "Setup could not open %1.")
DISKLOOM_MESSAGE(kCannotStart, "CannotStart", "Setup could not start %1.")

// The uninstaller; %1 the product's title or a file.
DISKLOOM_MESSAGE(kUninstallQuestion, "UninstallQuestion", "Remove %1 and all of its components from this computer?")
DISKLOOM_MESSAGE(kUninstallShared, "UninstallShared", "No installed program counts on the shared file\n%1\nany more. Other programs may still need it.\n\nRemove it?")
DISKLOOM_MESSAGE(kUninstallDone, "UninstallDone", "%1 was removed from this computer.")
DISKLOOM_MESSAGE(kUninstallKept, "UninstallKept", "Some files were kept (they changed since the install, or lie outside its folders); UNINSTAL.LOG names them.")
DISKLOOM_MESSAGE(kUninstallRestart, "UninstallRestart", "Restart Windows to finish the removal.")
DISKLOOM_MESSAGE(kUninstallIncomplete, "UninstallIncomplete", "%1 could not be removed completely.")
// clang-format on
