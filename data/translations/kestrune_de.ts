<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Kestrune</name>
    <message>
        <source>sorry,rangle over 9223372036854775807,reset pass</source>
        <translation>Der Code ist größer als 9223372036854775807. Bitte geben Sie ihn neu ein.</translation>
    </message>
    <message>
        <source>sorry,file is smaller 2055 unsupported</source>
        <translation>Die Datei ist kleiner als 2055 Bytes und wird nicht unterstützt.</translation>
    </message>
    <message>
        <source>hi,your file is already protect</source>
        <translation>Ihre Datei ist bereits geschützt.</translation>
    </message>
    <message>
        <source>hi,your file is possible not protect by me</source>
        <translation>Ihre Datei ist möglicherweise nicht von mir geschützt.</translation>
    </message>
    <message>
        <source>crccheck not got able</source>
        <translation>Die CRC-Prüfung war nicht möglich.</translation>
    </message>
    <message>
        <source>file crc seems not correctly,let me continue</source>
        <translation>Der CRC der Datei scheint nicht zu stimmen. Trotzdem fortfahren?</translation>
    </message>
    <message>
        <source>do you realy want to unprotect this.see the code your enter is 100% correctly</source>
        <translation>Wollen Sie die Datei wirklich freigeben? Achten Sie darauf, dass der eingegebene Code zu 100 % stimmt.</translation>
    </message>
    <message>
        <source>encrypt done,good luck today</source>
        <translation>Die Datei ist geschützt. Viel Glück heute!</translation>
    </message>
    <message>
        <source>decrypt done,don&apos;t forgot when don&apos;t want to use the file.use me protect it</source>
        <translation>Die Datei ist freigegeben. Vergessen Sie nicht, sie wieder mit mir zu schützen, wenn Sie sie nicht mehr brauchen.</translation>
    </message>
    <message>
        <source>please wait protect runtimes</source>
        <translation>Bitte warten, die Datei wird geschützt</translation>
    </message>
    <message>
        <source>encrypt ok</source>
        <translation>geschützt</translation>
    </message>
    <message>
        <source>please wait unprotect runtimes</source>
        <translation>Bitte warten, die Datei wird freigegeben</translation>
    </message>
    <message>
        <source>decrypt ok</source>
        <translation>freigegeben</translation>
    </message>
    <message>
        <source>%1 left alone: not written by Kestrune</source>
        <translation>%1 unverändert gelassen: nicht von Kestrune geschrieben</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 was not written by Kestrune</source>
        <translation>Prüfsumme nicht gespeichert: %1 wurde nicht von Kestrune geschrieben</translation>
    </message>
    <message>
        <source>no checksum: the file is 2 GiB or larger</source>
        <translation>keine Prüfsumme: die Datei ist 2 GiB groß oder größer</translation>
    </message>
    <message>
        <source>%1 left alone: the path names another file by now</source>
        <translation>%1 unverändert gelassen: der Pfad bezeichnet inzwischen eine andere Datei</translation>
    </message>
    <message>
        <source>Nothing was written to it</source>
        <translation>In sie wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>Nothing was written to the file</source>
        <translation>In die Datei wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>What was written has been put back</source>
        <translation>Alles Geschriebene wurde rückgängig gemacht</translation>
    </message>
    <message>
        <source>What was written could not be wholly put back: the file may be damaged, restore it from your copy</source>
        <translation>Das Geschriebene konnte nicht vollständig rückgängig gemacht werden: Die Datei ist möglicherweise beschädigt, stellen Sie sie aus Ihrer Kopie wieder her</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Lesefehler</translation>
    </message>
    <message>
        <source>Stream read error: %1</source>
        <translation>Lesefehler: %1</translation>
    </message>
    <message>
        <source>Stream read error. %1</source>
        <translation>Lesefehler. %1</translation>
    </message>
    <message>
        <source>Stream read error: %1. %2</source>
        <translation>Lesefehler: %1. %2</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Schreibfehler</translation>
    </message>
    <message>
        <source>Stream write error: %1</source>
        <translation>Schreibfehler: %1</translation>
    </message>
    <message>
        <source>Stream write error. %1</source>
        <translation>Schreibfehler. %1</translation>
    </message>
    <message>
        <source>Stream write error: %1. %2</source>
        <translation>Schreibfehler: %1. %2</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>An unexpected failure ended the command</source>
        <translation>Ein unerwarteter Fehler hat den Befehl abgebrochen</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <source>Another program opened or changed file &quot;%1&quot;. %2</source>
        <translation>Ein anderes Programm hat die Datei „%1“ geöffnet oder geändert. %2</translation>
    </message>
    <message>
        <source>Another program opened or changed file &quot;%1&quot; while it was written. %2</source>
        <translation>Ein anderes Programm hat die Datei „%1“ geöffnet oder geändert, während sie geschrieben wurde. %2</translation>
    </message>
    <message>
        <source>Another program moved or replaced file &quot;%1&quot;. %2</source>
        <translation>Ein anderes Programm hat die Datei „%1“ verschoben oder ersetzt. %2</translation>
    </message>
    <message>
        <source>Another program moved or replaced file &quot;%1&quot; while it was written. %2</source>
        <translation>Ein anderes Programm hat die Datei „%1“ verschoben oder ersetzt, während sie geschrieben wurde. %2</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is protected, but its checksum file could not be written: %2</source>
        <translation>Die Datei „%1“ ist geschützt, aber ihre Prüfsummendatei konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process</source>
        <translation>Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird</translation>
    </message>
    <message>
        <source>Another program opened or changed the file</source>
        <translation>Ein anderes Programm hat die Datei geöffnet oder geändert</translation>
    </message>
    <message>
        <source>Another program moved or replaced the file</source>
        <translation>Ein anderes Programm hat die Datei verschoben oder ersetzt</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Keine reguläre Datei</translation>
    </message>
    <message>
        <source>The file has other names (hard links), which would change with it</source>
        <translation>Die Datei hat weitere Namen (harte Links), die sich mit ihr ändern würden</translation>
    </message>
    <message>
        <source>The file belongs to another user</source>
        <translation>Die Datei gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the pass is not the one this file was protected with; nothing was written</source>
        <translation>Das ist nicht der Code, mit dem diese Datei geschützt wurde; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 is not a regular file</source>
        <translation>Prüfsumme nicht gespeichert: %1 ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 was made or changed by another program meanwhile</source>
        <translation>Prüfsumme nicht gespeichert: %1 wurde inzwischen von einem anderen Programm angelegt oder geändert</translation>
    </message>
    <message>
        <source>%1 left alone: another program changed it meanwhile</source>
        <translation>%1 unverändert gelassen: ein anderes Programm hat sie inzwischen geändert</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>%1 konnte nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>a protect cut short (crash, power cut or kill) has been completed</source>
        <translation>ein abgebrochenes Schützen (Absturz, Stromausfall oder Abbruch) wurde abgeschlossen</translation>
    </message>
    <message>
        <source>an unprotect cut short (crash, power cut or kill) has been completed</source>
        <translation>ein abgebrochenes Freigeben (Absturz, Stromausfall oder Abbruch) wurde abgeschlossen</translation>
    </message>
    <message>
        <source>a protect cut short (crash, power cut or kill) cannot be completed: another program has changed the file since; restore it from a copy</source>
        <translation>ein abgebrochenes Schützen (Absturz, Stromausfall oder Abbruch) kann nicht abgeschlossen werden: ein anderes Programm hat die Datei seither geändert; stellen Sie sie aus einer Kopie wieder her</translation>
    </message>
    <message>
        <source>an unprotect cut short (crash, power cut or kill) cannot be completed: another program has changed the file since; restore it from a copy</source>
        <translation>ein abgebrochenes Freigeben (Absturz, Stromausfall oder Abbruch) kann nicht abgeschlossen werden: ein anderes Programm hat die Datei seither geändert; stellen Sie sie aus einer Kopie wieder her</translation>
    </message>
    <message>
        <source>an interrupted protect is pending; the next protect or unprotect completes it</source>
        <translation>ein unterbrochenes Schützen steht aus; das nächste Schützen oder Freigeben schließt es ab</translation>
    </message>
    <message>
        <source>an interrupted unprotect is pending; the next protect or unprotect completes it</source>
        <translation>ein unterbrochenes Freigeben steht aus; das nächste Schützen oder Freigeben schließt es ab</translation>
    </message>
    <message>
        <source>no crash record could be written</source>
        <translation>es konnte kein Absturzprotokoll geschrieben werden</translation>
    </message>
    <message>
        <source>A change of these files was cut short (crash, power cut or kill):</source>
        <translation>Eine Änderung dieser Dateien wurde abgebrochen (Absturz, Stromausfall oder Abbruch):</translation>
    </message>
    <message>
        <source>Complete them now?</source>
        <translation>Jetzt abschließen?</translation>
    </message>
</context>
<context>
    <name>kestrune::ChecksumProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kestrune::ErrorReport</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>kestrune::HelpText</name>
    <message>
        <source>this is a tool which protect the file with no backup
user must be enter the correctly pass to unprotect.
otherwise file may broken,please make sure pass you enter is 100% good
you are only has only once to enter the pass.correctly will broken  the file
this tools is designered to protect the big files without a backup.
please hide this program to a folder.once to protect a file.file
must be unprotect to use.the encrypt methods I has public some days
but don&apos;t worry about it.no body could use the source crack your protect files
more help please contact me at %1.test done at winme/winxp
it fast,cause it only protect some bytes.only let the big files could never read etc
no waring with u use this ,the author not heared you use this protect your personal info file
it only used to protect big files only,it only protect a file only 2kb so fast header and end
note:it the mind is handle the big files protect.I don&apos;t found another good tools done.
note:file end must not use protect or noprote.this is our used
visit %2,thanks you </source>
        <translation>Dieses Werkzeug schützt eine Datei, ohne eine Sicherung anzulegen.
Zum Freigeben muss der richtige Code eingegeben werden,
sonst kann die Datei unbrauchbar werden: Achten Sie darauf, dass der Code zu 100 % stimmt.
Sie haben nur einen Versuch, den Code einzugeben; ein falscher Code macht die Datei unbrauchbar.
Dieses Werkzeug ist dafür gemacht, große Dateien ohne Sicherung zu schützen.
Bitte legen Sie dieses Programm in einen Ordner. Eine geschützte Datei
muss zum Gebrauch freigegeben werden. Das Verfahren habe ich vor einiger Zeit veröffentlicht,
aber keine Sorge: Niemand kann mit dem Quelltext Ihre geschützten Dateien knacken.
Weitere Hilfe erhalten Sie bei mir unter %1. Getestet unter winme/winxp.
Es ist schnell, denn es schützt nur wenige Bytes; große Dateien werden dadurch unlesbar.
Ohne Gewähr: Der Autor rät davon ab, damit Dateien mit persönlichen Daten zu schützen.
Es ist nur für große Dateien gedacht: Es schützt nur 2 KB, Anfang und Ende, daher ist es schnell.
Hinweis: Es dient dem Schutz großer Dateien; ich habe kein anderes gutes Werkzeug dafür gefunden.
Hinweis: Das Dateiende darf nicht „protect“ oder „noprote“ lauten; das verwenden wir selbst.
Besuchen Sie %2, vielen Dank!</translation>
    </message>
</context>
<context>
    <name>kestrune::MessageDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kestrune::QuestionDialog</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>kestrune::TForm1</name>
    <message>
        <source>Filepath</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Pass(1-19)</source>
        <translation>Code(1-19)</translation>
    </message>
    <message>
        <source>Waring!make sure you are has the file copy.this cannot be restored.</source>
        <translation>Achtung! Haben Sie eine Kopie? Dies ist nicht umkehrbar.</translation>
    </message>
    <message>
        <source>Note:You can drag a file to this!</source>
        <translation>Hinweis: Sie können eine Datei hierher ziehen!</translation>
    </message>
    <message>
        <source>browser...</source>
        <translation>Suchen...</translation>
    </message>
    <message>
        <source>Protect!</source>
        <translation>Schützen!</translation>
    </message>
    <message>
        <source>maxlength is 19,must be number,only integer 0-9 supports.</source>
        <translation>Höchstens 19 Zeichen, nur die Ziffern 0 bis 9.</translation>
    </message>
    <message>
        <source>UnProtect!</source>
        <translation>Freigeben!</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>use crcchecking</source>
        <translation>CRC prüfen</translation>
    </message>
    <message>
        <source>Goto</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Please select file to protect or unprotect</source>
        <translation>Wählen Sie die Datei zum Schützen oder Freigeben</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>Prüfsumme</translation>
    </message>
</context>
<context>
    <name>kestrune::window_messages</name>
    <message>
        <source>Cannot open folder &quot;%1&quot;. No file browser could be started.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden. Es konnte kein Dateimanager gestartet werden.</translation>
    </message>
    <message>
        <source>Computing the checksum of %1…</source>
        <translation>Prüfsumme von %1 wird berechnet…</translation>
    </message>
</context>
</TS>
