<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Kestrune</name>
    <message>
        <source>sorry,rangle over 9223372036854775807,reset pass</source>
        <translation>Le code dépasse 9223372036854775807, saisissez-le à nouveau.</translation>
    </message>
    <message>
        <source>sorry,file is smaller 2055 unsupported</source>
        <translation>Le fichier fait moins de 2055 octets&#xa0;: il n’est pas pris en charge.</translation>
    </message>
    <message>
        <source>hi,your file is already protect</source>
        <translation>Votre fichier est déjà protégé.</translation>
    </message>
    <message>
        <source>hi,your file is possible not protect by me</source>
        <translation>Votre fichier n’est peut-être pas protégé par moi.</translation>
    </message>
    <message>
        <source>crccheck not got able</source>
        <translation>Impossible de vérifier le CRC.</translation>
    </message>
    <message>
        <source>file crc seems not correctly,let me continue</source>
        <translation>Le CRC du fichier semble incorrect. Continuer quand même&#xa0;?</translation>
    </message>
    <message>
        <source>do you realy want to unprotect this.see the code your enter is 100% correctly</source>
        <translation>Voulez-vous vraiment libérer ce fichier&#xa0;? Vérifiez que le code saisi est correct à 100&#xa0;%.</translation>
    </message>
    <message>
        <source>encrypt done,good luck today</source>
        <translation>Le fichier est protégé. Bonne chance pour aujourd’hui&#xa0;!</translation>
    </message>
    <message>
        <source>decrypt done,don&apos;t forgot when don&apos;t want to use the file.use me protect it</source>
        <translation>Le fichier est libéré. Quand vous n’en avez plus besoin, n’oubliez pas de le protéger avec moi.</translation>
    </message>
    <message>
        <source>please wait protect runtimes</source>
        <translation>Veuillez patienter, protection en cours</translation>
    </message>
    <message>
        <source>encrypt ok</source>
        <translation>protégé</translation>
    </message>
    <message>
        <source>please wait unprotect runtimes</source>
        <translation>Veuillez patienter, libération en cours</translation>
    </message>
    <message>
        <source>decrypt ok</source>
        <translation>libéré</translation>
    </message>
    <message>
        <source>%1 left alone: not written by Kestrune</source>
        <translation>%1 laissé tel quel&#xa0;: il n’a pas été écrit par Kestrune</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 was not written by Kestrune</source>
        <translation>somme de contrôle non enregistrée&#xa0;: %1 n’a pas été écrit par Kestrune</translation>
    </message>
    <message>
        <source>no checksum: the file is 2 GiB or larger</source>
        <translation>pas de somme de contrôle&#xa0;: le fichier fait 2&#xa0;Gio ou plus</translation>
    </message>
    <message>
        <source>%1 left alone: the path names another file by now</source>
        <translation>%1 laissé tel quel&#xa0;: le chemin désigne désormais un autre fichier</translation>
    </message>
    <message>
        <source>Nothing was written to it</source>
        <translation>Rien n’y a été écrit</translation>
    </message>
    <message>
        <source>Nothing was written to the file</source>
        <translation>Rien n’a été écrit dans le fichier</translation>
    </message>
    <message>
        <source>What was written has been put back</source>
        <translation>Tout ce qui avait été écrit a été remis en place</translation>
    </message>
    <message>
        <source>What was written could not be wholly put back: the file may be damaged, restore it from your copy</source>
        <translation>Ce qui avait été écrit n’a pas pu être entièrement remis en place&#xa0;: le fichier est peut-être endommagé, restaurez-le depuis votre copie</translation>
    </message>
    <message>
        <source>Stream read error</source>
        <translation>Erreur de lecture</translation>
    </message>
    <message>
        <source>Stream read error: %1</source>
        <translation>Erreur de lecture&#xa0;: %1</translation>
    </message>
    <message>
        <source>Stream read error. %1</source>
        <translation>Erreur de lecture. %1</translation>
    </message>
    <message>
        <source>Stream read error: %1. %2</source>
        <translation>Erreur de lecture&#xa0;: %1. %2</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Erreur d’écriture</translation>
    </message>
    <message>
        <source>Stream write error: %1</source>
        <translation>Erreur d’écriture&#xa0;: %1</translation>
    </message>
    <message>
        <source>Stream write error. %1</source>
        <translation>Erreur d’écriture. %1</translation>
    </message>
    <message>
        <source>Stream write error: %1. %2</source>
        <translation>Erreur d’écriture&#xa0;: %1. %2</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>An unexpected failure ended the command</source>
        <translation>Une défaillance inattendue a interrompu la commande</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Impossible d’ouvrir le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Impossible de créer le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Another program opened or changed file &quot;%1&quot;. %2</source>
        <translation>Un autre programme a ouvert ou modifié le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Another program opened or changed file &quot;%1&quot; while it was written. %2</source>
        <translation>Un autre programme a ouvert ou modifié le fichier «&#xa0;%1&#xa0;» pendant son écriture. %2</translation>
    </message>
    <message>
        <source>Another program moved or replaced file &quot;%1&quot;. %2</source>
        <translation>Un autre programme a déplacé ou remplacé le fichier «&#xa0;%1&#xa0;». %2</translation>
    </message>
    <message>
        <source>Another program moved or replaced file &quot;%1&quot; while it was written. %2</source>
        <translation>Un autre programme a déplacé ou remplacé le fichier «&#xa0;%1&#xa0;» pendant son écriture. %2</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; is protected, but its checksum file could not be written: %2</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» est protégé, mais son fichier de somme de contrôle n’a pas pu être écrit&#xa0;: %2</translation>
    </message>
    <message>
        <source>The process cannot access the file because it is being used by another process</source>
        <translation>Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre processus</translation>
    </message>
    <message>
        <source>Another program opened or changed the file</source>
        <translation>Un autre programme a ouvert ou modifié le fichier</translation>
    </message>
    <message>
        <source>Another program moved or replaced the file</source>
        <translation>Un autre programme a déplacé ou remplacé le fichier</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>Ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>The file has other names (hard links), which would change with it</source>
        <translation>Le fichier a d’autres noms (liens physiques), qui changeraient avec lui</translation>
    </message>
    <message>
        <source>The file belongs to another user</source>
        <translation>Le fichier appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>the pass is not the one this file was protected with; nothing was written</source>
        <translation>ce n’est pas le code avec lequel ce fichier a été protégé ; rien n’a été écrit</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 is not a regular file</source>
        <translation>somme de contrôle non enregistrée : %1 n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>checksum not recorded: %1 was made or changed by another program meanwhile</source>
        <translation>somme de contrôle non enregistrée : %1 a été créé ou modifié entre-temps par un autre programme</translation>
    </message>
    <message>
        <source>%1 left alone: another program changed it meanwhile</source>
        <translation>%1 laissé tel quel : un autre programme l’a modifié entre-temps</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>%1 n’a pas pu être supprimé : %2</translation>
    </message>
    <message>
        <source>a protect cut short (crash, power cut or kill) has been completed</source>
        <translation>une protection interrompue (plantage, coupure de courant ou arrêt forcé) a été achevée</translation>
    </message>
    <message>
        <source>an unprotect cut short (crash, power cut or kill) has been completed</source>
        <translation>une libération interrompue (plantage, coupure de courant ou arrêt forcé) a été achevée</translation>
    </message>
    <message>
        <source>a protect cut short (crash, power cut or kill) cannot be completed: another program has changed the file since; restore it from a copy</source>
        <translation>une protection interrompue (plantage, coupure de courant ou arrêt forcé) ne peut pas être achevée : un autre programme a modifié le fichier depuis ; restaurez-le à partir d’une copie</translation>
    </message>
    <message>
        <source>an unprotect cut short (crash, power cut or kill) cannot be completed: another program has changed the file since; restore it from a copy</source>
        <translation>une libération interrompue (plantage, coupure de courant ou arrêt forcé) ne peut pas être achevée : un autre programme a modifié le fichier depuis ; restaurez-le à partir d’une copie</translation>
    </message>
    <message>
        <source>an interrupted protect is pending; the next protect or unprotect completes it</source>
        <translation>une protection interrompue est en attente ; la prochaine protection ou libération l’achèvera</translation>
    </message>
    <message>
        <source>an interrupted unprotect is pending; the next protect or unprotect completes it</source>
        <translation>une libération interrompue est en attente ; la prochaine protection ou libération l’achèvera</translation>
    </message>
    <message>
        <source>no crash record could be written</source>
        <translation>aucun journal de reprise n’a pu être écrit</translation>
    </message>
    <message>
        <source>A change of these files was cut short (crash, power cut or kill):</source>
        <translation>Une modification de ces fichiers a été interrompue (plantage, coupure de courant ou arrêt forcé) :</translation>
    </message>
    <message>
        <source>Complete them now?</source>
        <translation>Les achever maintenant ?</translation>
    </message>
</context>
<context>
    <name>kestrune::ChecksumProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>kestrune::ErrorReport</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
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
        <translation>Cet outil protège un fichier sans en faire de sauvegarde.
Pour libérer le fichier, il faut saisir le bon code,
sinon le fichier peut être abîmé&#xa0;: assurez-vous que le code saisi est correct à 100&#xa0;%.
Vous n’avez qu’une seule chance de saisir le code&#xa0;; un code erroné abîmera le fichier.
Cet outil est conçu pour protéger de gros fichiers sans sauvegarde.
Rangez ce programme dans un dossier. Une fois protégé, un fichier
doit être libéré pour être utilisé. J’ai publié la méthode il y a quelque temps,
mais rassurez-vous&#xa0;: personne ne peut se servir du code source pour casser vos fichiers protégés.
Pour plus d’aide, écrivez-moi à %1. Testé sous winme/winxp.
C’est rapide, car seuls quelques octets sont protégés&#xa0;; cela rend les gros fichiers illisibles.
Sans garantie&#xa0;: l’auteur déconseille de s’en servir pour vos fichiers de données personnelles.
Il ne sert qu’aux gros fichiers&#xa0;: il n’en protège que 2&#xa0;Ko, au début et à la fin, d’où sa rapidité.
Remarque&#xa0;: il est fait pour protéger de gros fichiers&#xa0;; je n’ai pas trouvé d’autre bon outil pour cela.
Remarque&#xa0;: la fin d’un fichier ne doit pas être «&#xa0;protect&#xa0;» ou «&#xa0;noprote&#xa0;»&#xa0;; nous les utilisons nous-mêmes.
Visitez %2, merci&#xa0;!</translation>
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
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Pass(1-19)</source>
        <translation>Code(1-19)</translation>
    </message>
    <message>
        <source>Waring!make sure you are has the file copy.this cannot be restored.</source>
        <translation>Attention&#xa0;! Gardez une copie&#xa0;: c’est irréversible.</translation>
    </message>
    <message>
        <source>Note:You can drag a file to this!</source>
        <translation>Remarque&#xa0;: vous pouvez déposer un fichier ici&#xa0;!</translation>
    </message>
    <message>
        <source>browser...</source>
        <translation>Choisir...</translation>
    </message>
    <message>
        <source>Protect!</source>
        <translation>Protéger&#xa0;!</translation>
    </message>
    <message>
        <source>maxlength is 19,must be number,only integer 0-9 supports.</source>
        <translation>19 caractères au plus, uniquement les chiffres 0 à 9.</translation>
    </message>
    <message>
        <source>UnProtect!</source>
        <translation>Libérer&#xa0;!</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>use crcchecking</source>
        <translation>vérifier le CRC</translation>
    </message>
    <message>
        <source>Goto</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Please select file to protect or unprotect</source>
        <translation>Choisissez le fichier à protéger ou à libérer</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>Somme de contrôle</translation>
    </message>
</context>
<context>
    <name>kestrune::window_messages</name>
    <message>
        <source>Cannot open folder &quot;%1&quot;. No file browser could be started.</source>
        <translation>Impossible d’ouvrir le dossier «&#xa0;%1&#xa0;». Aucun gestionnaire de fichiers n’a pu être lancé.</translation>
    </message>
    <message>
        <source>Computing the checksum of %1…</source>
        <translation>Calcul de la somme de contrôle de %1…</translation>
    </message>
</context>
</TS>
