/*
 * Holds the program's messages as a table with one row per message: a key plus one text for each
 * language. fillProgramTexts asks column() for the ProgramText field that belongs to a language
 * code. It then applies that field to every row, building a map from key to text. A code without a
 * column gives an empty map. Keys are read as ASCII and texts as UTF-8. Placeholders such as "%s",
 * "%file%" and "%reason%" are left in the texts untouched.
 */
#include "i18n/Translations.h"

#include "core/SharedConstants.h"

namespace {
// The program's own messages, beyond the keys the language tables carry, in all eleven languages.
// Each text keeps the conversions ("%s"), line breaks and trailing blanks of the English one.
struct ProgramText {
    // The row's lookup key, converted with FromAscii, so it must stay plain ASCII. The key is the
    // same in every language's map, which is how a caller finds a message whatever the chosen
    // language. If two rows shared a key, the later row would replace the earlier one, because the
    // map is filled by key in array order.
    const char* key;
    // The reference text for the other columns. Every translation keeps its conversions in the
    // same number and order, so the same values fit each language's text. This field is read only
    // when column() maps LANGUAGE_CODE_EN to it; it is not a fallback for a code without a column.
    const char* en;
    // Aggregate initialization fills the fields after key in declaration order: key, en, de, es,
    // it, pt, fa, fr, nl, pl, bo, ru. That is neither the order of the language buttons nor the
    // order of column()'s table. A row with two texts swapped would still compile and show one
    // language's text under another language's code.
    const char* de;
    const char* es;
    const char* it;
    const char* pt;
    const char* fa;
    const char* fr;
    const char* nl;
    const char* pl;
    const char* bo;
    // A row whose initializer lists fewer than twelve values still compiles, because aggregate
    // initialization leaves the missing trailing pointers null. So every row must give a text for
    // each of the eleven language fields.
    const char* ru;
};

// Rows are found only by key, never by position, so their order matters only for a repeated key.
// Most texts that take a value use a single "%s". ERROR_SAVE_FAILED uses the two named markers
// %file% and %reason% instead, and every column keeps both of them word for word. The blank before
// "\n\n" in ERROR_NO_MEDIA_MEMORANDUM and the two closing line breaks of ERROR_HOTKEYS_DAMAGED
// appear in every column, just as the English text has them.
const ProgramText kProgramTexts[] = {
    {"BROWSER_NOT_FOUND", "Sorry, no web browser was found! You find the page at:\n%s",
     "Leider wurde kein Webbrowser gefunden! Sie finden die Seite unter:\n%s",
     "¡Lo sentimos, no se encontró ningún navegador web! Encontrará la página en:\n%s",
     "Spiacenti, non è stato trovato alcun browser web! La pagina si trova all'indirizzo:\n%s",
     "Lamentamos, não foi encontrado nenhum navegador web! Encontra a página em:\n%s",
     "متأسفانه هیچ مرورگر وبی پیدا نشد! این صفحه را در این نشانی می‌یابید:\n%s",
     "Désolé, aucun navigateur web n'a été trouvé ! Vous trouverez la page à l'adresse :\n%s",
     "Helaas is er geen webbrowser gevonden! U vindt de pagina op:\n%s",
     "Niestety nie znaleziono przeglądarki internetowej! Strona znajduje się pod adresem:\n%s",
     "དྲ་ངོས་ལྟ་ཆས་གང་ཡང་མ་རྙེད། ཤོག་ངོས་འདི་གཤམ་གྱི་ཁ་བྱང་ནང་ཡོད།\n%s",
     "К сожалению, веб-браузер не найден! Страница находится по адресу:\n%s"},
    {"ERROR_TRANSCRIPT_TOO_LARGE", "The transcript could not be opened: the file is larger than 8 MB.",
     "Das Transkript konnte nicht geöffnet werden: Die Datei ist größer als 8 MB.",
     "No se pudo abrir la transcripción: el archivo ocupa más de 8 MB.",
     "Impossibile aprire la trascrizione: il file supera gli 8 MB.",
     "Não foi possível abrir a transcrição: o ficheiro tem mais de 8 MB.",
     "رونوشت باز نشد: فایل بزرگ‌تر از 8 مگابایت است.",
     "La transcription n'a pas pu être ouverte : le fichier dépasse 8 Mo.",
     "Het transcript kon niet worden geopend: het bestand is groter dan 8 MB.",
     "Nie można otworzyć transkrypcji: plik jest większy niż 8 MB.",
     "ཡིག་བསྒྱུར་ཁ་ཕྱེ་ཐབས་མ་བྱུང་། ཡིག་ཆ་འདི་ 8 MB ལས་ཆེ།",
     "Не удалось открыть расшифровку: файл больше 8 МБ."},
    {"AUDIO_FILES", "Audio files", "Audiodateien", "Archivos de audio", "File audio", "Ficheiros de áudio",
     "فایل‌های صوتی", "Fichiers audio", "Audiobestanden", "Pliki audio", "སྒྲའི་ཡིག་ཆ།", "Аудиофайлы"},
    {"VIDEO_FILES", "Video files", "Videodateien", "Archivos de vídeo", "File video", "Ficheiros de vídeo",
     "فایل‌های ویدیویی", "Fichiers vidéo", "Videobestanden", "Pliki wideo", "བརྙན་ཟློས་ཡིག་ཆ།", "Видеофайлы"},
    {"TXT_NOT_UTF8",
     "This file is not valid UTF-8: some of its characters were read as Windows-1252. Please check the text "
     "before you save it.",
     "Diese Datei ist kein gültiges UTF-8: Einige ihrer Zeichen wurden als Windows-1252 gelesen. Bitte prüfen "
     "Sie den Text, bevor Sie ihn speichern.",
     "Este archivo no es UTF-8 válido: algunos de sus caracteres se leyeron como Windows-1252. Revise el texto "
     "antes de guardarlo.",
     "Questo file non è UTF-8 valido: alcuni dei suoi caratteri sono stati letti come Windows-1252. Controlla il "
     "testo prima di salvarlo.",
     "Este ficheiro não é UTF-8 válido: alguns dos seus caracteres foram lidos como Windows-1252. Verifique o "
     "texto antes de o guardar.",
     "این فایل UTF-8 معتبر نیست: برخی از نویسه‌های آن به‌صورت Windows-1252 خوانده شدند. لطفاً پیش از ذخیره، "
     "متن را بررسی کنید.",
     "Ce fichier n'est pas en UTF-8 valide : certains de ses caractères ont été lus en Windows-1252. Veuillez "
     "vérifier le texte avant de l'enregistrer.",
     "Dit bestand is geen geldige UTF-8: sommige tekens zijn als Windows-1252 gelezen. Controleer de tekst "
     "voordat u deze opslaat.",
     "Ten plik nie jest poprawnym plikiem UTF-8: niektóre jego znaki odczytano jako Windows-1252. Sprawdź tekst "
     "przed zapisaniem.",
     "ཡིག་ཆ་འདི་ UTF-8 ཚད་ལྡན་མིན། དེའི་ཡི་གེ་ཁ་ཤས་ Windows-1252 ལྟར་ཀློག་ཟིན། ཉར་ཚགས་མ་བྱས་གོང་ཡི་གེ་ཞིབ་བཤེར་"
     "གནང་རོགས།",
     "Этот файл не является корректным UTF-8: некоторые его символы прочитаны как Windows-1252. Проверьте "
     "текст, прежде чем сохранять его."},
    {"TXT_NUL_BYTES",
     "This file contains NUL bytes, which are not text: they were left out. Please check the text before you "
     "save it.",
     "Diese Datei enthält NUL-Bytes, die kein Text sind: Sie wurden weggelassen. Bitte prüfen Sie den Text, "
     "bevor Sie ihn speichern.",
     "Este archivo contiene bytes NUL, que no son texto: se han omitido. Revise el texto antes de guardarlo.",
     "Questo file contiene byte NUL, che non sono testo: sono stati omessi. Controlla il testo prima di salvarlo.",
     "Este ficheiro contém bytes NUL, que não são texto: foram omitidos. Verifique o texto antes de o guardar.",
     "این فایل بایت‌های NUL دارد که متن نیستند: کنار گذاشته شدند. لطفاً پیش از ذخیره، متن را بررسی کنید.",
     "Ce fichier contient des octets NUL, qui ne sont pas du texte : ils ont été omis. Veuillez vérifier le "
     "texte avant de l'enregistrer.",
     "Dit bestand bevat NUL-bytes, die geen tekst zijn: ze zijn weggelaten. Controleer de tekst voordat u deze "
     "opslaat.",
     "Ten plik zawiera bajty NUL, które nie są tekstem: zostały pominięte. Sprawdź tekst przed zapisaniem.",
     "ཡིག་ཆ་འདིའི་ནང་ཡི་གེ་མ་ཡིན་པའི་ NUL བྱེ་ཊི་ཡོད། དེ་དག་བོར་ཟིན། ཉར་ཚགས་མ་བྱས་གོང་ཡི་གེ་ཞིབ་བཤེར་གནང་རོགས།",
     "Этот файл содержит байты NUL, которые не являются текстом: они пропущены. Проверьте текст, прежде чем "
     "сохранять его."},
    {"RTF_TRUNCATED",
     "This RTF file ends too early: it seems to have been cut short, and only the text before its end could be "
     "read. Please check the text before you save it.",
     "Diese RTF-Datei endet zu früh: Sie scheint abgeschnitten zu sein, und nur der Text vor ihrem Ende konnte "
     "gelesen werden. Bitte prüfen Sie den Text, bevor Sie ihn speichern.",
     "Este archivo RTF termina demasiado pronto: parece estar cortado y solo se pudo leer el texto anterior a su "
     "final. Revise el texto antes de guardarlo.",
     "Questo file RTF finisce troppo presto: sembra troncato e si è potuto leggere solo il testo prima della sua "
     "fine. Controlla il testo prima di salvarlo.",
     "Este ficheiro RTF termina cedo demais: parece ter sido cortado e só foi possível ler o texto antes do seu "
     "fim. Verifique o texto antes de o guardar.",
     "این فایل RTF زودتر از انتظار تمام می‌شود: گویا بریده شده است و فقط متنِ پیش از پایان آن خوانده شد. لطفاً "
     "پیش از ذخیره، متن را بررسی کنید.",
     "Ce fichier RTF se termine trop tôt : il semble avoir été tronqué, et seul le texte précédant sa fin a pu "
     "être lu. Veuillez vérifier le texte avant de l'enregistrer.",
     "Dit RTF-bestand eindigt te vroeg: het lijkt afgekapt en alleen de tekst vóór het einde kon worden gelezen. "
     "Controleer de tekst voordat u deze opslaat.",
     "Ten plik RTF kończy się zbyt wcześnie: wygląda na obcięty i udało się odczytać tylko tekst przed jego "
     "końcem. Sprawdź tekst przed zapisaniem.",
     "RTF ཡིག་ཆ་འདི་དུས་མ་བབ་པར་མཇུག་རྫོགས་འདུག དེ་བཅད་ཟིན་པ་འདྲ་བས། མཇུག་གི་སྔོན་གྱི་ཡི་གེ་ཙམ་ཀློག་ཐུབ། "
     "ཉར་ཚགས་མ་བྱས་གོང་ཡི་གེ་ཞིབ་བཤེར་གནང་རོགས།",
     "Этот файл RTF заканчивается слишком рано: похоже, он обрезан, и прочитать удалось только текст до его "
     "конца. Проверьте текст, прежде чем сохранять его."},
    {"ERROR_NO_MEDIA_MEMORANDUM",
     "This file is an unreadable transcript or media file. \n\nA relevant codec may be missing on your system.",
     "Diese Datei ist ein nicht lesbares Transkript oder eine nicht lesbare Mediendatei. \n\nMöglicherweise fehlt "
     "auf Ihrem System ein passender Codec.",
     "Este archivo es una transcripción o un archivo multimedia ilegible. \n\nPuede que falte un códec en su "
     "sistema.",
     "Questo file è una trascrizione o un file multimediale illeggibile. \n\nForse manca un codec sul sistema.",
     "Este ficheiro é uma transcrição ou um ficheiro multimédia ilegível. \n\nPode faltar um codec no seu sistema.",
     "این فایل یک رونوشت یا فایل رسانه‌ای ناخوانا است. \n\nشاید کدک لازم روی سیستم شما نصب نباشد.",
     "Ce fichier est une transcription ou un fichier média illisible. \n\nIl manque peut-être un codec sur votre "
     "système.",
     "Dit bestand is een onleesbaar transcript of mediabestand. \n\nMogelijk ontbreekt er een codec op uw systeem.",
     "Ten plik jest nieczytelną transkrypcją lub plikiem multimedialnym. \n\nByć może w systemie brakuje "
     "odpowiedniego kodeka.",
     "ཡིག་ཆ་འདི་ཀློག་ཐབས་མེད་པའི་ཡིག་བསྒྱུར་རམ་བརྒྱུད་ལམ་ཡིག་ཆ་ཞིག་རེད། \n\nཁྱེད་ཀྱི་མ་ལག་ནང་ codec ཞིག་མི་འདུག་པ་འདྲ།",
     "Этот файл – нечитаемая расшифровка или медиафайл. \n\nВозможно, в системе нет нужного кодека."},
    {"ERROR_SETTINGS_KEPT_ASIDE",
     "Your settings could not be read and were kept aside as:\n%s\n\nVelloro starts with the default settings.",
     "Ihre Einstellungen konnten nicht gelesen werden und wurden beiseitegelegt als:\n%s\n\nVelloro startet mit "
     "den Standardeinstellungen.",
     "No se pudo leer su configuración; se ha guardado aparte como:\n%s\n\nVelloro se inicia con la "
     "configuración predeterminada.",
     "Non è stato possibile leggere le impostazioni, che sono state messe da parte come:\n%s\n\nVelloro si avvia "
     "con le impostazioni predefinite.",
     "Não foi possível ler as suas definições; foram guardadas à parte como:\n%s\n\nO Velloro inicia com as "
     "definições predefinidas.",
     "تنظیمات شما خوانده نشد و با این نام کنار گذاشته شد:\n%s\n\nVelloro با تنظیمات پیش‌فرض آغاز می‌شود.",
     "Vos paramètres n'ont pas pu être lus et ont été mis de côté sous le nom :\n%s\n\nVelloro démarre avec les "
     "paramètres par défaut.",
     "Uw instellingen konden niet worden gelezen en zijn apart bewaard als:\n%s\n\nVelloro start met de "
     "standaardinstellingen.",
     "Nie można odczytać ustawień; zostały odłożone na bok jako:\n%s\n\nVelloro uruchamia się z ustawieniami "
     "domyślnymi.",
     "ཁྱེད་ཀྱི་སྒྲིག་འགོད་ཀློག་ཐབས་མ་བྱུང་བས་འདི་ལྟར་ལོགས་སུ་ཉར་ཡོད།\n%s\n\nVelloro སྔོན་སྒྲིག་གི་སྒྲིག་འགོད་ཀྱིས་འགོ་འཛུགས་ཀྱི་ཡོད།",
     "Не удалось прочитать ваши настройки; они отложены как:\n%s\n\nVelloro запускается с настройками по "
     "умолчанию."},
    {"AUTOTEXT_IMPORT_REPLACE", "Replace all text elements by those of this file?",
     "Alle Textbausteine durch die dieser Datei ersetzen?",
     "¿Reemplazar todos los elementos de texto por los de este archivo?",
     "Sostituire tutti gli elementi di testo con quelli di questo file?",
     "Substituir todos os elementos de texto pelos deste ficheiro?",
     "همه متن‌های آماده با متن‌های این فایل جایگزین شوند؟",
     "Remplacer tous les éléments de texte par ceux de ce fichier ?",
     "Alle tekstblokken vervangen door die van dit bestand?",
     "Zastąpić wszystkie elementy tekstowe elementami z tego pliku?",
     "ཡི་གེའི་ཆ་ཤས་ཚང་མ་ཡིག་ཆ་འདིའི་ནང་གི་ཆ་ཤས་ཀྱིས་ཚབ་བརྗེ་བྱེད་དམ།",
     "Заменить все текстовые блоки блоками из этого файла?"},
    {"AUTOTEXT_IMPORT_FAILED",
     "The text elements could not be imported: the file is not a valid text element file.",
     "Die Textbausteine konnten nicht importiert werden: Die Datei ist keine gültige Textbaustein-Datei.",
     "No se pudieron importar los elementos de texto: el archivo no es un archivo de elementos de texto válido.",
     "Impossibile importare gli elementi di testo: il file non è un file di elementi di testo valido.",
     "Não foi possível importar os elementos de texto: o ficheiro não é um ficheiro de elementos de texto válido.",
     "متن‌های آماده وارد نشدند: این فایل یک فایل معتبر متن‌های آماده نیست.",
     "Les éléments de texte n'ont pas pu être importés : le fichier n'est pas un fichier d'éléments de texte "
     "valide.",
     "De tekstblokken konden niet worden geïmporteerd: het bestand is geen geldig tekstblokbestand.",
     "Nie można zaimportować elementów tekstowych: plik nie jest prawidłowym plikiem elementów tekstowych.",
     "ཡི་གེའི་ཆ་ཤས་ནང་འཇུག་བྱེད་ཐབས་མ་བྱུང་། ཡིག་ཆ་འདི་ཡི་གེའི་ཆ་ཤས་ཀྱི་ཡིག་ཆ་ཚད་ལྡན་ཞིག་མིན།",
     "Не удалось импортировать текстовые блоки: файл не является корректным файлом текстовых блоков."},
    {"AUTOTEXT_IMPORT_TOO_LARGE", "The text elements could not be imported: the file is too large.",
     "Die Textbausteine konnten nicht importiert werden: Die Datei ist zu groß.",
     "No se pudieron importar los elementos de texto: el archivo es demasiado grande.",
     "Impossibile importare gli elementi di testo: il file è troppo grande.",
     "Não foi possível importar os elementos de texto: o ficheiro é demasiado grande.",
     "متن‌های آماده وارد نشدند: فایل بیش از حد بزرگ است.",
     "Les éléments de texte n'ont pas pu être importés : le fichier est trop volumineux.",
     "De tekstblokken konden niet worden geïmporteerd: het bestand is te groot.",
     "Nie można zaimportować elementów tekstowych: plik jest zbyt duży.",
     "ཡི་གེའི་ཆ་ཤས་ནང་འཇུག་བྱེད་ཐབས་མ་བྱུང་། ཡིག་ཆ་འདི་ཧ་ཅང་ཆེ་དྲགས།",
     "Не удалось импортировать текстовые блоки: файл слишком большой."},
    {"AUTOTEXT_EXPORT_FAILED",
     "The text elements could not be saved. Please check the folder and its permissions.",
     "Die Textbausteine konnten nicht gespeichert werden. Bitte prüfen Sie den Ordner und seine Zugriffsrechte.",
     "No se pudieron guardar los elementos de texto. Compruebe la carpeta y sus permisos.",
     "Impossibile salvare gli elementi di testo. Controlla la cartella e i relativi permessi.",
     "Não foi possível guardar os elementos de texto. Verifique a pasta e as respetivas permissões.",
     "متن‌های آماده ذخیره نشدند. لطفاً پوشه و مجوزهای آن را بررسی کنید.",
     "Les éléments de texte n'ont pas pu être enregistrés. Veuillez vérifier le dossier et ses droits d'accès.",
     "De tekstblokken konden niet worden opgeslagen. Controleer de map en de bijbehorende rechten.",
     "Nie można zapisać elementów tekstowych. Sprawdź folder i jego uprawnienia.",
     "ཡི་གེའི་ཆ་ཤས་ཉར་ཚགས་བྱེད་ཐབས་མ་བྱུང་། ཡིག་སྣོད་དང་དེའི་ཆོག་མཆན་ཞིབ་བཤེར་གནང་རོགས།",
     "Не удалось сохранить текстовые блоки. Проверьте папку и права доступа к ней."},
    {"ERROR_AUTOSAVE_FAILED",
     "The backup copy of your work could not be written:\n%s\nUntil this is fixed, a crash would lose what you type.",
     "Die Sicherungskopie Ihrer Arbeit konnte nicht geschrieben werden:\n%s\nSolange dies nicht behoben ist, ginge "
     "bei einem Absturz verloren, was Sie tippen.",
     "No se pudo escribir la copia de seguridad de su trabajo:\n%s\nMientras no se solucione, un cierre inesperado "
     "haría perder lo que escriba.",
     "Impossibile scrivere la copia di backup del tuo lavoro:\n%s\nFinché il problema non sarà risolto, un arresto "
     "anomalo farebbe perdere ciò che scrivi.",
     "Não foi possível escrever a cópia de segurança do seu trabalho:\n%s\nEnquanto isto não for resolvido, uma "
     "falha faria perder o que escrever.",
     "نسخه پشتیبان کار شما نوشته نشد:\n%s\nتا این مشکل برطرف نشود، اگر برنامه از کار بیفتد آنچه تایپ می‌کنید از "
     "دست می‌رود.",
     "La copie de sauvegarde de votre travail n'a pas pu être écrite :\n%s\nTant que ce problème n'est pas résolu, "
     "un plantage ferait perdre ce que vous tapez.",
     "De reservekopie van uw werk kon niet worden geschreven:\n%s\nZolang dit niet is opgelost, gaat bij een crash "
     "verloren wat u typt.",
     "Nie można zapisać kopii zapasowej Twojej pracy:\n%s\nDopóki nie zostanie to naprawione, awaria programu "
     "spowodowałaby utratę tego, co piszesz.",
     "ཁྱེད་ཀྱི་ལས་ཀའི་གྲབས་ཉར་འདྲ་བཤུས་འབྲི་ཐབས་མ་བྱུང་།\n%s\nདཀའ་ངལ་འདི་མ་སེལ་བར་དུ་མ་ལག་ཐོར་ན་ཁྱེད་ཀྱིས་བྲིས་པ་རྣམས་བརླག་སྲིད།",
     "Не удалось записать резервную копию вашей работы:\n%s\nПока это не исправлено, при сбое будет потеряно то, "
     "что вы набираете."},
    {"ERROR_FILE_WRITE_PROTECTED",
     "The file %s is write-protected and was not saved.\n\nWould you like to save the transcript under another name?",
     "Die Datei %s ist schreibgeschützt und wurde nicht gespeichert.\n\nMöchten Sie das Transkript unter einem "
     "anderen Namen speichern?",
     "El archivo %s está protegido contra escritura y no se ha guardado.\n\n¿Desea guardar la transcripción con "
     "otro nombre?",
     "Il file %s è protetto da scrittura e non è stato salvato.\n\nVuoi salvare la trascrizione con un altro nome?",
     "O ficheiro %s está protegido contra escrita e não foi guardado.\n\nPretende guardar a transcrição com outro "
     "nome?",
     "فایل %s در برابر نوشتن محافظت شده است و ذخیره نشد.\n\nآیا می‌خواهید متن پیاده‌شده را با نام دیگری ذخیره کنید؟",
     "Le fichier %s est protégé en écriture et n'a pas été enregistré.\n\nVoulez-vous enregistrer la transcription "
     "sous un autre nom ?",
     "Het bestand %s is tegen schrijven beveiligd en is niet opgeslagen.\n\nWilt u het transcript onder een andere "
     "naam opslaan?",
     "Plik %s jest chroniony przed zapisem i nie został zapisany.\n\nCzy chcesz zapisać transkrypcję pod inną "
     "nazwą?",
     "ཡིག་ཆ་ %s ལ་འབྲི་འགོག་བྱས་ཡོད་པས་ཉར་ཚགས་མ་བྱས།\n\nཡིག་བསྒྱུར་འདི་མིང་གཞན་ཞིག་གི་འོག་ཉར་ཚགས་བྱེད་དམ།",
     "Файл %s защищён от записи и не был сохранён.\n\nСохранить расшифровку под другим именем?"},
    {"FILE_CHANGED_ON_DISK",
     "The file %s was changed on disk after it was opened or last saved here.\n\nWould you like to overwrite it?",
     "Die Datei %s wurde auf dem Datenträger geändert, nachdem sie hier geöffnet oder zuletzt gespeichert wurde."
     "\n\nMöchten Sie sie überschreiben?",
     "El archivo %s se ha modificado en el disco después de abrirlo o guardarlo aquí por última vez.\n\n¿Desea "
     "sobrescribirlo?",
     "Il file %s è stato modificato sul disco dopo essere stato aperto o salvato qui l'ultima volta.\n\nVuoi "
     "sovrascriverlo?",
     "O ficheiro %s foi alterado no disco depois de ter sido aberto ou guardado aqui pela última vez.\n\nPretende "
     "substituí-lo?",
     "فایل %s پس از آنکه اینجا باز یا آخرین بار ذخیره شد، روی دیسک تغییر کرده است.\n\nآیا می‌خواهید آن را بازنویسی "
     "کنید؟",
     "Le fichier %s a été modifié sur le disque après avoir été ouvert ou enregistré ici pour la dernière fois."
     "\n\nVoulez-vous l'écraser ?",
     "Het bestand %s is op de schijf gewijzigd nadat het hier is geopend of voor het laatst opgeslagen.\n\nWilt u "
     "het overschrijven?",
     "Plik %s został zmieniony na dysku po tym, jak go tu otwarto lub ostatnio zapisano.\n\nCzy chcesz go "
     "zastąpić?",
     "ཡིག་ཆ་ %s འདིར་ཁ་ཕྱེ་བའམ་མཐའ་མར་ཉར་ཚགས་བྱས་རྗེས་སྡེར་མོའི་སྟེང་བཟོ་བཅོས་བྱས་འདུག\n\nདེའི་སྟེང་བྲིས་ནས་ཚབ་བྱེད་དམ།",
     "Файл %s был изменён на диске после того, как его здесь открыли или в последний раз сохранили.\n\n"
     "Перезаписать его?"},
    {"ERROR_SAVE_FAILED",
     "The transcript could not be saved as %file%:\n%reason%\n\nWould you like to save it under another name?",
     "Das Transkript konnte nicht als %file% gespeichert werden:\n%reason%\n\nMöchten Sie es unter einem anderen "
     "Namen speichern?",
     "No se pudo guardar la transcripción como %file%:\n%reason%\n\n¿Desea guardarla con otro nombre?",
     "Impossibile salvare la trascrizione come %file%:\n%reason%\n\nVuoi salvarla con un altro nome?",
     "Não foi possível guardar a transcrição como %file%:\n%reason%\n\nPretende guardá-la com outro nome?",
     "متن پیاده‌شده با نام %file% ذخیره نشد:\n%reason%\n\nآیا می‌خواهید آن را با نام دیگری ذخیره کنید؟",
     "La transcription n'a pas pu être enregistrée sous %file% :\n%reason%\n\nVoulez-vous l'enregistrer sous un "
     "autre nom ?",
     "Het transcript kon niet worden opgeslagen als %file%:\n%reason%\n\nWilt u het onder een andere naam opslaan?",
     "Nie można zapisać transkrypcji jako %file%:\n%reason%\n\nCzy chcesz zapisać ją pod inną nazwą?",
     "ཡིག་བསྒྱུར་ %file% ལ་ཉར་ཚགས་བྱེད་ཐབས་མ་བྱུང་།\n%reason%\n\nམིང་གཞན་ཞིག་གི་འོག་ཉར་ཚགས་བྱེད་དམ།",
     "Не удалось сохранить расшифровку как %file%:\n%reason%\n\nСохранить её под другим именем?"},
    {"RESTORE_FILE_CHANGED",
     "The file %s was changed after the work to be restored was last saved.\n\nShould the restored work be saved "
     "into that file? (No: it is restored as a new transcript without a name.)",
     "Die Datei %s wurde geändert, nachdem die wiederherzustellende Arbeit zuletzt gespeichert wurde.\n\nSoll die "
     "wiederhergestellte Arbeit in diese Datei gespeichert werden? (Nein: Sie wird als neues Transkript ohne Namen "
     "wiederhergestellt.)",
     "El archivo %s se modificó después de guardar por última vez el trabajo que se va a restaurar.\n\n¿Debe "
     "guardarse el trabajo restaurado en ese archivo? (No: se restaura como una transcripción nueva sin nombre.)",
     "Il file %s è stato modificato dopo l'ultimo salvataggio del lavoro da ripristinare.\n\nIl lavoro ripristinato "
     "deve essere salvato in quel file? (No: viene ripristinato come nuova trascrizione senza nome.)",
     "O ficheiro %s foi alterado depois de o trabalho a restaurar ter sido guardado pela última vez.\n\nO trabalho "
     "restaurado deve ser guardado nesse ficheiro? (Não: é restaurado como uma nova transcrição sem nome.)",
     "فایل %s پس از آخرین ذخیره کاری که بازیابی می‌شود، تغییر کرده است.\n\nآیا کار بازیابی‌شده در همان فایل ذخیره "
     "شود؟ (خیر: به‌صورت یک متن پیاده‌شده جدید و بی‌نام بازیابی می‌شود.)",
     "Le fichier %s a été modifié après le dernier enregistrement du travail à restaurer.\n\nLe travail restauré "
     "doit-il être enregistré dans ce fichier ? (Non : il est restauré comme une nouvelle transcription sans nom.)",
     "Het bestand %s is gewijzigd nadat het te herstellen werk voor het laatst is opgeslagen.\n\nMoet het herstelde "
     "werk in dat bestand worden opgeslagen? (Nee: het wordt hersteld als een nieuw transcript zonder naam.)",
     "Plik %s został zmieniony po ostatnim zapisaniu przywracanej pracy.\n\nCzy przywróconą pracę zapisać w tym "
     "pliku? (Nie: zostanie przywrócona jako nowa transkrypcja bez nazwy.)",
     "སླར་གསོ་བྱ་རྒྱུའི་ལས་ཀ་མཐའ་མར་ཉར་ཚགས་བྱས་རྗེས་ཡིག་ཆ་ %s ལ་བཟོ་བཅོས་བྱས་འདུག\n\nསླར་གསོ་བྱས་པའི་ལས་ཀ་ཡིག་ཆ་དེའི་ནང་ཉར་"
     "ཚགས་བྱེད་དམ། (མིན། མིང་མེད་པའི་ཡིག་བསྒྱུར་གསར་པ་ཞིག་ཏུ་སླར་གསོ་བྱེད།)",
     "Файл %s был изменён после того, как восстанавливаемая работа была сохранена в последний раз.\n\nСохранять "
     "восстановленную работу в этот файл? (Нет: она будет восстановлена как новая расшифровка без имени.)"},
    {"FILE_OPEN_ELSEWHERE",
     "The file %s is open in another running Velloro. Saving it in both would overwrite one with the other.\n\n"
     "Open it anyway?",
     "Die Datei %s ist in einem anderen laufenden Velloro geöffnet. Speichern in beiden würde das eine mit dem "
     "anderen überschreiben.\n\nTrotzdem öffnen?",
     "El archivo %s está abierto en otro Velloro en ejecución. Guardarlo en ambos sobrescribiría uno con el otro."
     "\n\n¿Abrirlo de todos modos?",
     "Il file %s è aperto in un altro Velloro in esecuzione. Salvarlo in entrambi sovrascriverebbe l'uno con "
     "l'altro.\n\nAprirlo comunque?",
     "O ficheiro %s está aberto noutro Velloro em execução. Guardá-lo em ambos substituiria um pelo outro.\n\n"
     "Abri-lo mesmo assim?",
     "فایل %s در یک Velloro دیگرِ در حال اجرا باز است. ذخیره آن در هر دو، یکی را روی دیگری بازنویسی می‌کند.\n\n"
     "با این حال باز شود؟",
     "Le fichier %s est ouvert dans un autre Velloro en cours d'exécution. L'enregistrer dans les deux écraserait "
     "l'un par l'autre.\n\nL'ouvrir quand même ?",
     "Het bestand %s is geopend in een andere actieve Velloro. Opslaan in beide zou het ene door het andere "
     "overschrijven.\n\nToch openen?",
     "Plik %s jest otwarty w innym uruchomionym Velloro. Zapisywanie go w obu nadpisałoby jedno drugim.\n\n"
     "Otworzyć mimo to?",
     "ཡིག་ཆ་ %s ད་ལྟ་འཁོར་བཞིན་པའི་ Velloro གཞན་ཞིག་ནང་ཁ་ཕྱེ་ཡོད། གཉིས་ཀའི་ནང་ཉར་ཚགས་བྱས་ན་གཅིག་གིས་གཅིག་ལ་ཚབ་བྱེད།\n\n"
     "འོན་ཀྱང་ཁ་ཕྱེ་དགོས་སམ།",
     "Файл %s открыт в другом запущенном Velloro. Сохранение в обоих перезапишет один другим.\n\n"
     "Всё равно открыть?"},
    {"ERROR_NOT_A_FILE", "%s is not a file (but a folder, pipe or device) and cannot be opened.",
     "%s ist keine Datei (sondern ein Ordner, eine Pipe oder ein Gerät) und kann nicht geöffnet werden.",
     "%s no es un archivo (sino una carpeta, una tubería o un dispositivo) y no se puede abrir.",
     "%s non è un file (ma una cartella, una pipe o un dispositivo) e non può essere aperto.",
     "%s não é um ficheiro (mas uma pasta, um pipe ou um dispositivo) e não pode ser aberto.",
     "%s فایل نیست (بلکه پوشه، لوله یا دستگاه است) و باز نمی‌شود.",
     "%s n'est pas un fichier (mais un dossier, un tube ou un périphérique) et ne peut pas être ouvert.",
     "%s is geen bestand (maar een map, pipe of apparaat) en kan niet worden geopend.",
     "%s nie jest plikiem (lecz folderem, potokiem lub urządzeniem) i nie można go otworzyć.",
     "%s ནི་ཡིག་ཆ་མིན་པར་ཡིག་སྣོད་དམ་སྦུབས་ལམ་ཡང་ན་སྒྲིག་ཆས་ཤིག་རེད་པས་ཁ་ཕྱེ་མི་ཐུབ།",
     "%s — не файл (а папка, канал или устройство), его нельзя открыть."},
    {"ERROR_FILE_TOO_LARGE", "The file %s is too large to be opened.",
     "Die Datei %s ist zu groß, um geöffnet zu werden.",
     "El archivo %s es demasiado grande para abrirlo.",
     "Il file %s è troppo grande per essere aperto.",
     "O ficheiro %s é demasiado grande para ser aberto.",
     "فایل %s برای باز شدن بیش از حد بزرگ است.",
     "Le fichier %s est trop volumineux pour être ouvert.",
     "Het bestand %s is te groot om te worden geopend.",
     "Plik %s jest zbyt duży, aby go otworzyć.",
     "ཡིག་ཆ་ %s ཧ་ཅང་ཆེ་དྲགས་པས་ཁ་ཕྱེ་མི་ཐུབ།",
     "Файл %s слишком большой, чтобы его открыть."},
    {"ERROR_TRANSCRIPT_UNREADABLE",
     "The file %s cannot be read as a transcript: it is empty or not in the format its name says.",
     "Die Datei %s kann nicht als Transkript gelesen werden: Sie ist leer oder nicht in dem Format, das ihr Name "
     "angibt.",
     "El archivo %s no se puede leer como transcripción: está vacío o no tiene el formato que indica su nombre.",
     "Il file %s non può essere letto come trascrizione: è vuoto o non è nel formato indicato dal nome.",
     "O ficheiro %s não pode ser lido como transcrição: está vazio ou não está no formato que o nome indica.",
     "فایل %s به‌عنوان متن پیاده‌شده خوانده نمی‌شود: خالی است یا در قالبی که نامش می‌گوید نیست.",
     "Le fichier %s ne peut pas être lu comme transcription : il est vide ou n'est pas au format qu'indique son nom.",
     "Het bestand %s kan niet als transcript worden gelezen: het is leeg of niet in de indeling die de naam aangeeft.",
     "Pliku %s nie można odczytać jako transkrypcji: jest pusty lub nie ma formatu wskazanego przez nazwę.",
     "ཡིག་ཆ་ %s ཡིག་བསྒྱུར་དུ་ཀློག་མི་ཐུབ། དེ་སྟོང་པ་ཡིན་པའམ་མིང་གིས་བསྟན་པའི་རྣམ་གཞག་ནང་མེད།",
     "Файл %s нельзя прочитать как расшифровку: он пуст или не в том формате, который указывает его имя."},
    {"ERROR_SETTINGS_UNREADABLE",
     "Your settings file could not be read:\n%s\n\nVelloro starts with the default settings and does not save "
     "settings over that file in this session.",
     "Ihre Einstellungsdatei konnte nicht gelesen werden:\n%s\n\nVelloro startet mit den Standardeinstellungen und "
     "speichert in dieser Sitzung keine Einstellungen über diese Datei.",
     "No se pudo leer su archivo de configuración:\n%s\n\nVelloro se inicia con la configuración predeterminada y "
     "en esta sesión no guarda la configuración sobre ese archivo.",
     "Impossibile leggere il file delle impostazioni:\n%s\n\nVelloro si avvia con le impostazioni predefinite e in "
     "questa sessione non salva le impostazioni su quel file.",
     "Não foi possível ler o seu ficheiro de definições:\n%s\n\nO Velloro inicia com as definições predefinidas e "
     "nesta sessão não guarda definições por cima desse ficheiro.",
     "فایل تنظیمات شما خوانده نشد:\n%s\n\nVelloro با تنظیمات پیش‌فرض آغاز می‌شود و در این نشست تنظیمات را روی آن "
     "فایل ذخیره نمی‌کند.",
     "Votre fichier de paramètres n'a pas pu être lu :\n%s\n\nVelloro démarre avec les paramètres par défaut et "
     "n'enregistre pas de paramètres sur ce fichier pendant cette session.",
     "Uw instellingenbestand kon niet worden gelezen:\n%s\n\nVelloro start met de standaardinstellingen en slaat in "
     "deze sessie geen instellingen over dat bestand op.",
     "Nie można odczytać pliku ustawień:\n%s\n\nVelloro uruchamia się z ustawieniami domyślnymi i w tej sesji nie "
     "zapisuje ustawień w miejsce tego pliku.",
     "ཁྱེད་ཀྱི་སྒྲིག་འགོད་ཡིག་ཆ་ཀློག་ཐབས་མ་བྱུང་།\n%s\n\nVelloro སྔོན་སྒྲིག་གི་སྒྲིག་འགོད་ཀྱིས་འགོ་འཛུགས་ཤིང་། སྐབས་འདིར་"
     "ཡིག་ཆ་དེའི་སྟེང་སྒྲིག་འགོད་ཉར་ཚགས་མི་བྱེད།",
     "Не удалось прочитать файл настроек:\n%s\n\nVelloro запускается с настройками по умолчанию и в этом сеансе не "
     "сохраняет настройки поверх этого файла."},
    {"ERROR_HOTKEYS_DAMAGED",
     "The following shortcuts are damaged in the saved settings and were not used. Please set them again:\n\n",
     "Die folgenden Tastenkürzel sind in den gespeicherten Einstellungen beschädigt und wurden nicht verwendet. "
     "Bitte legen Sie sie neu fest:\n\n",
     "Los siguientes atajos están dañados en la configuración guardada y no se han usado. Vuelva a definirlos:\n\n",
     "Le seguenti scorciatoie sono danneggiate nelle impostazioni salvate e non sono state usate. Impostale di "
     "nuovo:\n\n",
     "Os seguintes atalhos estão danificados nas definições guardadas e não foram usados. Defina-os novamente:\n\n",
     "میان‌برهای زیر در تنظیمات ذخیره‌شده خراب هستند و به کار نرفتند. لطفاً دوباره آن‌ها را تعیین کنید:\n\n",
     "Les raccourcis suivants sont endommagés dans les paramètres enregistrés et n'ont pas été utilisés. Veuillez "
     "les définir à nouveau :\n\n",
     "De volgende sneltoetsen zijn beschadigd in de opgeslagen instellingen en zijn niet gebruikt. Stel ze opnieuw "
     "in:\n\n",
     "Następujące skróty są uszkodzone w zapisanych ustawieniach i nie zostały użyte. Ustaw je ponownie:\n\n",
     "མྱུར་མཐེབ་འོག་གསལ་རྣམས་ཉར་ཚགས་བྱས་པའི་སྒྲིག་འགོད་ནང་ཆག་སྐྱོན་བྱུང་ནས་བེད་སྤྱོད་མ་བྱས། ཡང་བསྐྱར་གཏན་འཁེལ་གནང་རོགས།\n\n",
     "Следующие сочетания клавиш повреждены в сохранённых настройках и не использовались. Задайте их заново:\n\n"},
    {"NEW_VERSION_AVAILABLE", "Velloro %s is available. You can download it from our website:",
     "Velloro %s ist verfügbar. Sie können es von unserer Website herunterladen:",
     "Velloro %s está disponible. Puede descargarlo desde nuestro sitio web:",
     "Velloro %s è disponibile. Puoi scaricarlo dal nostro sito web:",
     "O Velloro %s está disponível. Pode transferi-lo a partir do nosso site:",
     "Velloro %s در دسترس است. می‌توانید آن را از وب‌سایت ما بارگیری کنید:",
     "Velloro %s est disponible. Vous pouvez le télécharger sur notre site web :",
     "Velloro %s is beschikbaar. U kunt het downloaden van onze website:",
     "Dostępna jest wersja Velloro %s. Możesz ją pobrać z naszej strony internetowej:",
     "Velloro %s ད་ལྟ་ཐོབ་ཐུབ། ང་ཚོའི་དྲ་ཚིགས་ནས་ཕབ་ལེན་བྱེད་ཆོག:",
     "Доступна версия Velloro %s. Её можно загрузить с нашего сайта:"},
    {"HOTKEY_ALT_KEYPAD",
     "Alt with a digit of the number pad types a character by its number, so it cannot be a hotkey - try another one",
     "Alt mit einer Ziffer des Ziffernblocks gibt ein Zeichen über seine Nummer ein und kann daher kein "
     "Tastenkürzel sein – versuchen Sie ein anderes",
     "Alt con una cifra del teclado numérico escribe un carácter por su número, así que no puede ser un atajo – "
     "pruebe otro",
     "Alt con una cifra del tastierino numerico digita un carattere tramite il suo numero, quindi non può essere "
     "una scorciatoia – provane un'altra",
     "Alt com um algarismo do teclado numérico escreve um carácter pelo seu número, por isso não pode ser um "
     "atalho – experimente outro",
     "Alt همراه با رقمی از صفحه‌کلید عددی، نویسه‌ای را با شماره‌اش می‌نویسد و بنابراین نمی‌تواند میان‌بر "
     "باشد – کلید دیگری را امتحان کنید",
     "Alt avec un chiffre du pavé numérique saisit un caractère par son numéro : ce ne peut donc pas être un "
     "raccourci – essayez-en un autre",
     "Alt met een cijfer van het numerieke toetsenblok typt een teken via zijn nummer en kan dus geen sneltoets "
     "zijn – probeer een andere",
     "Alt z cyfrą z klawiatury numerycznej wpisuje znak według jego numeru, więc nie może być skrótem – "
     "wypróbuj inny",
     "Alt དང་ཨང་གྲངས་མཐེབ་གཞོང་གི་ཨང་ཀི་མཉམ་དུ་མནན་ན་ཡི་གེ་ཞིག་དེའི་ཨང་གྲངས་ཀྱིས་འབྲི་བས་མྱུར་མཐེབ་བྱེད་མི་ཐུབ། – "
     "གཞན་ཞིག་ཚོད་ལྟ་གནང་།",
     "Alt с цифрой цифрового блока вводит символ по его номеру, поэтому не может быть сочетанием клавиш – "
     "попробуйте другое"},
    // Over the waveform of a recording whose sound breaks off or skips; "%s" is the time (mm:ss).
    {"WAVEFORM_DAMAGED_AFTER", "damaged after %s", "beschädigt ab %s", "dañado a partir de %s",
     "danneggiato dopo %s", "danificado a partir de %s", "آسیب‌دیده پس از %s", "endommagé après %s",
     "beschadigd na %s", "uszkodzony po %s", "%s རྗེས་སུ་སྐྱོན་ཆགས།", "повреждено после %s"},
};

// The column of a language code; null for a code without one.
const char* ProgramText::*column(const wxString& code)
{
    // A local array of eleven pairs, built anew on each call. Each pair links a language code to a
    // ProgramText field, so a single lookup yields a selector that works on every row. Each field
    // except key appears here exactly once. A further language would need a new field, an entry
    // here and a text in every row.
    const struct {
        const wxString& code;
        // This is a pointer to a member of ProgramText, not a string. Applied as row.*text in
        // fillProgramTexts, it selects the same field in whichever row it is used on. For example,
        // &ProgramText::de on the BROWSER_NOT_FOUND row gives that row's de text.
        const char* ProgramText::*text;
    } columns[] = {
        {LANGUAGE_CODE_EN, &ProgramText::en}, {LANGUAGE_CODE_DE, &ProgramText::de},
        {LANGUAGE_CODE_ES, &ProgramText::es}, {LANGUAGE_CODE_IT, &ProgramText::it},
        {LANGUAGE_CODE_PT, &ProgramText::pt}, {LANGUAGE_CODE_FA, &ProgramText::fa},
        {LANGUAGE_CODE_FR, &ProgramText::fr}, {LANGUAGE_CODE_NL, &ProgramText::nl},
        {LANGUAGE_CODE_PL, &ProgramText::pl}, {LANGUAGE_CODE_BO, &ProgramText::bo},
        {LANGUAGE_CODE_RU, &ProgramText::ru},
    };
    // A linear search over the eleven entries in which the first match wins. If two code constants
    // held the same text, the later entry's field could never be chosen.
    for (const auto& c : columns) {
        // wxString's == compares the whole text exactly, case included. A code that differs from a
        // constant only in case or by a trailing blank finds no column.
        if (c.code == code)
            return c.text;
    }
    // A null pointer to member is the "no column" answer. fillProgramTexts tests for it before
    // applying it to any row, because using a null pointer to member in row.*text is undefined
    // behaviour.
    return nullptr;
}
}  // namespace

// Builds the map for one language. For a code that column() knows, every row adds its key and its
// text in that language's field, so the map holds all 27 keys. For any other code the map comes
// back empty, and no English text takes its place. For example, if languageCode equals
// LANGUAGE_CODE_FR, ERROR_FILE_TOO_LARGE maps to the text in that row's fr field, with its "%s"
// still in it.
StringMap fillProgramTexts(const wxString& languageCode)
{
    // Stays empty when no column matches; only the loop below fills it.
    StringMap table;
    // The condition declares text and tests it in one step. A null result skips the loop, and text
    // exists only inside the branch that uses it. FromUTF8 reads each literal's bytes as UTF-8.
    // That holds only while the file is compiled with UTF-8 narrow string literals; otherwise the
    // non-Latin texts would decode wrongly.
    if (const char* ProgramText::*text = column(languageCode)) {
        for (const ProgramText& row : kProgramTexts)
            table[wxString::FromAscii(row.key)] = wxString::FromUTF8(row.*text);
    }
    // Returned by value, with no state kept between calls, so a call with another code builds a
    // separate map.
    return table;
}
