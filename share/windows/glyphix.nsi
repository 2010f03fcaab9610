; The Windows installer: the installed layout of both programs in Program Files, Start menu
; entries, the two key file types with the program's icon (source keys open in the Key Editor),
; and an uninstaller that removes what this installed and nothing else: the user's keys and
; settings in %APPDATA%\Glyphix stay. scripts/windows/package.sh builds it with Debian's makensis:
;   makensis -DVERSION=0.6 -DFILEVERSION=0.6.0.0 -DSTAGE=<installed tree> -DICON=<glyphix.ico>
;            -DFILELIST=<the Delete lines of the tree's files> -DOUTFILE=<installer.exe> glyphix.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"

!define PRODUCT "Glyphix!"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glyphix"
!define SOURCE_KEY_TYPE "Glyphix.SourceKey"
!define COMPILED_KEY_TYPE "Glyphix.CompiledKey"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Glyphix"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; The builder's time and paths stay out of the installer.
SetDateSave off

VIProductVersion "${FILEVERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "See LICENSE"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\glyphix.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Glyphix!"
    SetRegView 64
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\glyphix.exe" "" \
        "$INSTDIR\glyphix.exe" 0
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\New Key.lnk" "$INSTDIR\glyphix.exe" "--new-key" \
        "$INSTDIR\glyphix.exe" 0
    CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

    ; The key files' types, for every user: a source key opens in the Key Editor; a compiled
    ; key is named and shown with the icon, but only the programs read it.
    WriteRegStr HKLM "Software\Classes\.eky" "" "${SOURCE_KEY_TYPE}"
    WriteRegStr HKLM "Software\Classes\.eky" "Content Type" "text/plain"
    WriteRegStr HKLM "Software\Classes\${SOURCE_KEY_TYPE}" "" "${PRODUCT} source key"
    WriteRegStr HKLM "Software\Classes\${SOURCE_KEY_TYPE}\DefaultIcon" "" "$INSTDIR\glyphix.exe,0"
    WriteRegStr HKLM "Software\Classes\${SOURCE_KEY_TYPE}\shell\open\command" "" \
        '"$INSTDIR\glyphix.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\.dek" "" "${COMPILED_KEY_TYPE}"
    WriteRegStr HKLM "Software\Classes\${COMPILED_KEY_TYPE}" "" "${PRODUCT} compiled key"
    WriteRegStr HKLM "Software\Classes\${COMPILED_KEY_TYPE}\DefaultIcon" "" \
        "$INSTDIR\glyphix.exe,0"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glyphix.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Explorer reads the new types' icons.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetRegView 64
    SetShellVarContext all
    ; What the installer put here, file by file: a file of the user's in this folder stays, and
    ; so does the folder then.
    !include "${FILELIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\New Key.lnk"
    Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
    RMDir "$SMPROGRAMS\${PRODUCT}"

    ; The types, unless another program has taken the extension meanwhile.
    ReadRegStr $0 HKLM "Software\Classes\.eky" ""
    StrCmp $0 "${SOURCE_KEY_TYPE}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.eky"
    ReadRegStr $0 HKLM "Software\Classes\.dek" ""
    StrCmp $0 "${COMPILED_KEY_TYPE}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.dek"
    DeleteRegKey HKLM "Software\Classes\${SOURCE_KEY_TYPE}"
    DeleteRegKey HKLM "Software\Classes\${COMPILED_KEY_TYPE}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
