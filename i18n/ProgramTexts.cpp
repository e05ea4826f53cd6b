#include "i18n/Translations.h"

#include "core/SharedConstants.h"

namespace {
// The program's own messages, beyond the keys the language tables carry, in all eleven languages.
// Each text keeps the conversions ("%s"), line breaks and trailing blanks of the English one.
struct ProgramText {
    const char* key;
    const char* en;
    const char* de;
    const char* es;
    const char* it;
    const char* pt;
    const char* fa;
    const char* fr;
    const char* nl;
    const char* pl;
    const char* bo;
    const char* ru;
};

const ProgramText kProgramTexts[] = {
    {"ERROR_TRANSCRIPT_TOO_LARGE", "The transcript could not be opened: the file is larger than 64 MB.",
     "Das Transkript konnte nicht geöffnet werden: Die Datei ist größer als 64 MB.",
     "No se pudo abrir la transcripción: el archivo ocupa más de 64 MB.",
     "Impossibile aprire la trascrizione: il file supera i 64 MB.",
     "Não foi possível abrir a transcrição: o ficheiro tem mais de 64 MB.",
     "رونوشت باز نشد: فایل بزرگ‌تر از 64 مگابایت است.",
     "La transcription n'a pas pu être ouverte : le fichier dépasse 64 Mo.",
     "Het transcript kon niet worden geopend: het bestand is groter dan 64 MB.",
     "Nie można otworzyć transkrypcji: plik jest większy niż 64 MB.",
     "ཡིག་བསྒྱུར་ཁ་ཕྱེ་ཐབས་མ་བྱུང་། ཡིག་ཆ་འདི་ 64 MB ལས་ཆེ།",
     "Не удалось открыть расшифровку: файл больше 64 МБ."},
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
};

// The column of a language code; null for a code without one.
const char* ProgramText::*column(const wxString& code)
{
    const struct {
        const wxString& code;
        const char* ProgramText::*text;
    } columns[] = {
        {LANGUAGE_CODE_EN, &ProgramText::en}, {LANGUAGE_CODE_DE, &ProgramText::de},
        {LANGUAGE_CODE_ES, &ProgramText::es}, {LANGUAGE_CODE_IT, &ProgramText::it},
        {LANGUAGE_CODE_PT, &ProgramText::pt}, {LANGUAGE_CODE_FA, &ProgramText::fa},
        {LANGUAGE_CODE_FR, &ProgramText::fr}, {LANGUAGE_CODE_NL, &ProgramText::nl},
        {LANGUAGE_CODE_PL, &ProgramText::pl}, {LANGUAGE_CODE_BO, &ProgramText::bo},
        {LANGUAGE_CODE_RU, &ProgramText::ru},
    };
    for (const auto& c : columns) {
        if (c.code == code)
            return c.text;
    }
    return nullptr;
}
}  // namespace

StringMap fillProgramTexts(const wxString& languageCode)
{
    StringMap table;
    if (const char* ProgramText::*text = column(languageCode)) {
        for (const ProgramText& row : kProgramTexts)
            table[wxString::FromAscii(row.key)] = wxString::FromUTF8(row.*text);
    }
    return table;
}
