// The built-in translations of the kit's texts, one record per language. The English
// texts are the keys; every translation keeps its English text's placeholders.
#include "appkit/Translations.h"

namespace quorvane::appkit
{
namespace
{
constexpr TextPair de[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Klicken für Updates" },
    { texts::checkForUpdates, "Nach Updates suchen" },
    { texts::checkAutomatically, "Automatisch, einmal am Tag" },
    { texts::githubPrivacyNote, "Fragt GitHub nach der neuesten Version. An uns wird nichts gesendet." },
    { texts::githubPrivacyDetails, "Die Anfrage geht an " QUORVANE_APPKIT_GITHUB_WEB_HOST "; GitHub sieht Ihre IP-Adresse sowie Namen und Version dieses Produkts. Beim Hersteller kommt nichts an, und die Versionen werden hier auf Ihrem Rechner verglichen." },
    { texts::makerPrivacyNote, "Fragt {site} nach der neuesten Version." },
    { texts::makerPrivacyDetails, "Die Anfrage geht an {site}, die Website des Herstellers; sie sieht Ihre IP-Adresse sowie Namen und Version dieses Produkts. Sonst wird nichts gesendet, und die Versionen werden hier auf Ihrem Rechner verglichen." },
    { texts::supportHeading, "Gefällt Ihnen die App?" },
    { texts::close, "Schließen" },
    { texts::copyBuildStamp, "Build-Stempel kopieren" },
    { texts::copied, "kopiert" },
    { texts::checkingForUpdates, "Suche nach Updates" },
    { texts::checkFailed, "Prüfung fehlgeschlagen (offline?)" },
    { texts::upToDate, "Aktuell" },
    { texts::updateAvailable, "Update verfügbar: v{version}, herunterladen" },
    { texts::latestRelease, "Neueste Version: v{version}, herunterladen" },
    { texts::download, "Herunterladen" },
};

constexpr TextPair uk[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Натисніть, щоб відкрити оновлення" },
    { texts::checkForUpdates, "Перевірити оновлення" },
    { texts::checkAutomatically, "Автоматично, раз на день" },
    { texts::githubPrivacyNote, "Питає GitHub про останню версію. Нам нічого не надсилається." },
    { texts::githubPrivacyDetails, "Запит іде на " QUORVANE_APPKIT_GITHUB_WEB_HOST ": GitHub бачить вашу IP-адресу, назву й версію цього продукту. До розробника нічого не доходить, а версії порівнюються тут, на вашому комп'ютері." },
    { texts::makerPrivacyNote, "Питає {site} про останню версію." },
    { texts::makerPrivacyDetails, "Запит іде на {site}, сайт розробника: він бачить вашу IP-адресу, назву й версію цього продукту. Більше нічого не надсилається, а версії порівнюються тут, на вашому комп'ютері." },
    { texts::supportHeading, "Застосунок до вподоби?" },
    { texts::close, "Закрити" },
    { texts::copyBuildStamp, "Скопіювати штамп збірки" },
    { texts::copied, "скопійовано" },
    { texts::checkingForUpdates, "Перевіряємо оновлення" },
    { texts::checkFailed, "Не вдалося перевірити (немає мережі?)" },
    { texts::upToDate, "Остання версія" },
    { texts::updateAvailable, "Є оновлення: v{version}, завантажити" },
    { texts::latestRelease, "Останній реліз: v{version}, завантажити" },
    { texts::download, "Завантажити" },
};

constexpr TextPair ru[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Нажмите, чтобы открыть обновления" },
    { texts::checkForUpdates, "Проверить обновления" },
    { texts::checkAutomatically, "Автоматически, раз в день" },
    { texts::githubPrivacyNote, "Спрашивает у GitHub последнюю версию. Нам ничего не отправляется." },
    { texts::githubPrivacyDetails, "Запрос уходит на " QUORVANE_APPKIT_GITHUB_WEB_HOST ": GitHub видит ваш IP-адрес, название и версию этого продукта. До разработчика ничего не доходит, а версии сравниваются здесь, на вашем компьютере." },
    { texts::makerPrivacyNote, "Спрашивает у {site} последнюю версию." },
    { texts::makerPrivacyDetails, "Запрос уходит на {site}, сайт разработчика: он видит ваш IP-адрес, название и версию этого продукта. Больше ничего не отправляется, а версии сравниваются здесь, на вашем компьютере." },
    { texts::supportHeading, "Зашло приложение?" },
    { texts::close, "Закрыть" },
    { texts::copyBuildStamp, "Скопировать штамп сборки" },
    { texts::copied, "скопировано" },
    { texts::checkingForUpdates, "Проверяем обновления" },
    { texts::checkFailed, "Не удалось проверить (нет сети?)" },
    { texts::upToDate, "Последняя версия" },
    { texts::updateAvailable, "Есть обновление: v{version}, скачать" },
    { texts::latestRelease, "Последний релиз: v{version}, скачать" },
    { texts::download, "Скачать" },
};

constexpr TextPair cs[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Kliknutím otevřeš aktualizace" },
    { texts::checkForUpdates, "Zkontrolovat aktualizace" },
    { texts::checkAutomatically, "Automaticky, jednou denně" },
    { texts::githubPrivacyNote, "Zeptá se GitHubu na nejnovější verzi. Nám se nic neposílá." },
    { texts::githubPrivacyDetails, "Požadavek jde na " QUORVANE_APPKIT_GITHUB_WEB_HOST ", který uvidí tvou IP adresu a název a verzi tohoto produktu. K výrobci se nic nedostane a verze se porovnávají tady, na tvém počítači." },
    { texts::makerPrivacyNote, "Zeptá se webu {site} na nejnovější verzi." },
    { texts::makerPrivacyDetails, "Požadavek jde na {site}, web výrobce, který uvidí tvou IP adresu a název a verzi tohoto produktu. Nic dalšího se neposílá a verze se porovnávají tady, na tvém počítači." },
    { texts::supportHeading, "Líbí se ti aplikace?" },
    { texts::close, "Zavřít" },
    { texts::copyBuildStamp, "Kopírovat razítko sestavení" },
    { texts::copied, "zkopírováno" },
    { texts::checkingForUpdates, "Kontroluji aktualizace" },
    { texts::checkFailed, "Nepodařilo se zkontrolovat (offline?)" },
    { texts::upToDate, "Aktuální" },
    { texts::updateAvailable, "Je dostupná aktualizace: v{version}, stáhnout" },
    { texts::latestRelease, "Nejnovější verze: v{version}, stáhnout" },
    { texts::download, "Stáhnout" },
};

constexpr TextPair es[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Haga clic para ver las actualizaciones" },
    { texts::checkForUpdates, "Buscar actualizaciones" },
    { texts::checkAutomatically, "Automáticamente, una vez al día" },
    { texts::githubPrivacyNote, "Pregunta a GitHub por la última versión. No se nos envía nada." },
    { texts::githubPrivacyDetails, "La solicitud va a " QUORVANE_APPKIT_GITHUB_WEB_HOST ", que ve su dirección IP y el nombre y la versión de este producto. Al fabricante no le llega nada, y las versiones se comparan aquí, en su equipo." },
    { texts::makerPrivacyNote, "Pregunta a {site} por la última versión." },
    { texts::makerPrivacyDetails, "La solicitud va a {site}, el sitio del fabricante, que ve su dirección IP y el nombre y la versión de este producto. No se envía nada más, y las versiones se comparan aquí, en su equipo." },
    { texts::supportHeading, "¿Le gusta la aplicación?" },
    { texts::close, "Cerrar" },
    { texts::copyBuildStamp, "Copiar el sello de compilación" },
    { texts::copied, "copiado" },
    { texts::checkingForUpdates, "Buscando actualizaciones" },
    { texts::checkFailed, "No se pudo comprobar (¿sin conexión?)" },
    { texts::upToDate, "Actualizado" },
    { texts::updateAvailable, "Actualización disponible: v{version}, descargar" },
    { texts::latestRelease, "Última versión: v{version}, descargar" },
    { texts::download, "Descargar" },
};

constexpr TextPair fr[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Cliquez pour les mises à jour" },
    { texts::checkForUpdates, "Rechercher des mises à jour" },
    { texts::checkAutomatically, "Automatiquement, une fois par jour" },
    { texts::githubPrivacyNote, "Demande à GitHub la dernière version. Rien ne nous est envoyé." },
    { texts::githubPrivacyDetails, "La requête va à " QUORVANE_APPKIT_GITHUB_WEB_HOST ", qui voit votre adresse IP ainsi que le nom et la version de ce produit. Rien n'arrive chez l'éditeur, et les versions sont comparées ici, sur votre machine." },
    { texts::makerPrivacyNote, "Demande à {site} la dernière version." },
    { texts::makerPrivacyDetails, "La requête va à {site}, le site de l'éditeur, qui voit votre adresse IP ainsi que le nom et la version de ce produit. Rien d'autre n'est envoyé, et les versions sont comparées ici, sur votre machine." },
    { texts::supportHeading, "L'appli vous plaît ?" },
    { texts::close, "Fermer" },
    { texts::copyBuildStamp, "Copier le tampon de build" },
    { texts::copied, "copié" },
    { texts::checkingForUpdates, "Recherche de mises à jour" },
    { texts::checkFailed, "Vérification impossible (hors ligne ?)" },
    { texts::upToDate, "À jour" },
    { texts::updateAvailable, "Mise à jour disponible : v{version}, télécharger" },
    { texts::latestRelease, "Dernière version : v{version}, télécharger" },
    { texts::download, "Télécharger" },
};

constexpr TextPair it[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Clicchi per gli aggiornamenti" },
    { texts::checkForUpdates, "Cercare aggiornamenti" },
    { texts::checkAutomatically, "Automaticamente, una volta al giorno" },
    { texts::githubPrivacyNote, "Chiede a GitHub l'ultima versione. Non ci viene inviato nulla." },
    { texts::githubPrivacyDetails, "La richiesta va a " QUORVANE_APPKIT_GITHUB_WEB_HOST ", che vede il suo indirizzo IP e il nome e la versione di questo prodotto. Al produttore non arriva nulla, e le versioni vengono confrontate qui, sul suo computer." },
    { texts::makerPrivacyNote, "Chiede a {site} l'ultima versione." },
    { texts::makerPrivacyDetails, "La richiesta va a {site}, il sito del produttore, che vede il suo indirizzo IP e il nome e la versione di questo prodotto. Non viene inviato nient'altro, e le versioni vengono confrontate qui, sul suo computer." },
    { texts::supportHeading, "Le piace l'app?" },
    { texts::close, "Chiudere" },
    { texts::copyBuildStamp, "Copiare il timbro di build" },
    { texts::copied, "copiato" },
    { texts::checkingForUpdates, "Ricerca aggiornamenti in corso" },
    { texts::checkFailed, "Verifica non riuscita (offline?)" },
    { texts::upToDate, "Aggiornato" },
    { texts::updateAvailable, "Aggiornamento disponibile: v{version}, scaricare" },
    { texts::latestRelease, "Ultima versione: v{version}, scaricare" },
    { texts::download, "Scaricare" },
};

constexpr TextPair pl[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Kliknij, aby zobaczyć aktualizacje" },
    { texts::checkForUpdates, "Sprawdź aktualizacje" },
    { texts::checkAutomatically, "Automatycznie, raz dziennie" },
    { texts::githubPrivacyNote, "Pyta GitHub o najnowszą wersję. Nic nie trafia do nas." },
    { texts::githubPrivacyDetails, "Zapytanie trafia do " QUORVANE_APPKIT_GITHUB_WEB_HOST ", który widzi twój adres IP oraz nazwę i wersję tego produktu. Do twórcy nic nie trafia, a wersje są porównywane tutaj, na twoim komputerze." },
    { texts::makerPrivacyNote, "Pyta stronę {site} o najnowszą wersję." },
    { texts::makerPrivacyDetails, "Zapytanie trafia do {site}, strony twórcy, która widzi twój adres IP oraz nazwę i wersję tego produktu. Nic więcej nie jest wysyłane, a wersje są porównywane tutaj, na twoim komputerze." },
    { texts::supportHeading, "Podoba ci się aplikacja?" },
    { texts::close, "Zamknij" },
    { texts::copyBuildStamp, "Kopiuj stempel kompilacji" },
    { texts::copied, "skopiowano" },
    { texts::checkingForUpdates, "Sprawdzam aktualizacje" },
    { texts::checkFailed, "Nie udało się sprawdzić (offline?)" },
    { texts::upToDate, "Aktualna wersja" },
    { texts::updateAvailable, "Dostępna aktualizacja: v{version}, pobierz" },
    { texts::latestRelease, "Najnowsze wydanie: v{version}, pobierz" },
    { texts::download, "Pobierz" },
};

constexpr TextPair pt[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Clique para ver as atualizações" },
    { texts::checkForUpdates, "Procurar atualizações" },
    { texts::checkAutomatically, "Automaticamente, uma vez por dia" },
    { texts::githubPrivacyNote, "Pergunta ao GitHub qual é a versão mais recente. Nada é enviado para nós." },
    { texts::githubPrivacyDetails, "A solicitação vai para o " QUORVANE_APPKIT_GITHUB_WEB_HOST ", que vê seu endereço IP e o nome e a versão deste produto. Nada chega ao fabricante, e as versões são comparadas aqui, no seu computador." },
    { texts::makerPrivacyNote, "Pergunta ao {site} qual é a versão mais recente." },
    { texts::makerPrivacyDetails, "A solicitação vai para o {site}, o site do fabricante, que vê seu endereço IP e o nome e a versão deste produto. Nada mais é enviado, e as versões são comparadas aqui, no seu computador." },
    { texts::supportHeading, "Curtiu o app?" },
    { texts::close, "Fechar" },
    { texts::copyBuildStamp, "Copiar o carimbo da build" },
    { texts::copied, "copiado" },
    { texts::checkingForUpdates, "Procurando atualizações" },
    { texts::checkFailed, "Não foi possível verificar (offline?)" },
    { texts::upToDate, "Atualizado" },
    { texts::updateAvailable, "Atualização disponível: v{version}, baixar" },
    { texts::latestRelease, "Versão mais recente: v{version}, baixar" },
    { texts::download, "Baixar" },
};

constexpr TextPair ro[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Dă clic pentru actualizări" },
    { texts::checkForUpdates, "Caută actualizări" },
    { texts::checkAutomatically, "Automat, o dată pe zi" },
    { texts::githubPrivacyNote, "Întreabă GitHub care e cea mai nouă versiune. Nu ni se trimite nimic." },
    { texts::githubPrivacyDetails, "Cererea ajunge la " QUORVANE_APPKIT_GITHUB_WEB_HOST ", care îți vede adresa IP și numele și versiunea acestui produs. La producător nu ajunge nimic, iar versiunile sunt comparate aici, pe calculatorul tău." },
    { texts::makerPrivacyNote, "Întreabă {site} care e cea mai nouă versiune." },
    { texts::makerPrivacyDetails, "Cererea ajunge la {site}, site-ul producătorului, care îți vede adresa IP și numele și versiunea acestui produs. Nu se trimite nimic altceva, iar versiunile sunt comparate aici, pe calculatorul tău." },
    { texts::supportHeading, "Îți place aplicația?" },
    { texts::close, "Închide" },
    { texts::copyBuildStamp, "Copiază ștampila de build" },
    { texts::copied, "copiat" },
    { texts::checkingForUpdates, "Se caută actualizări" },
    { texts::checkFailed, "Verificarea a eșuat (offline?)" },
    { texts::upToDate, "La zi" },
    { texts::updateAvailable, "Actualizare disponibilă: v{version}, descarcă" },
    { texts::latestRelease, "Cea mai nouă versiune: v{version}, descarcă" },
    { texts::download, "Descarcă" },
};

constexpr TextPair tr[] = {
    { texts::badgeTooltip, "{product} {version} ({format}). Güncellemeler için tıkla" },
    { texts::checkForUpdates, "Güncellemeleri denetle" },
    { texts::checkAutomatically, "Otomatik, günde bir kez" },
    { texts::githubPrivacyNote, "GitHub'a en son sürümü sorar. Bize hiçbir şey gönderilmez." },
    { texts::githubPrivacyDetails, "İstek " QUORVANE_APPKIT_GITHUB_WEB_HOST "'a gider; GitHub IP adresini ve bu ürünün adını ve sürümünü görür. Üreticiye hiçbir şey ulaşmaz, sürümler burada, senin bilgisayarında karşılaştırılır." },
    { texts::makerPrivacyNote, "En son sürümü {site} sitesine sorar." },
    { texts::makerPrivacyDetails, "İstek üreticinin sitesi {site} adresine gider; site IP adresini ve bu ürünün adını ve sürümünü görür. Başka hiçbir şey gönderilmez, sürümler burada, senin bilgisayarında karşılaştırılır." },
    { texts::supportHeading, "Uygulamayı beğendin mi?" },
    { texts::close, "Kapat" },
    { texts::copyBuildStamp, "Derleme damgasını kopyala" },
    { texts::copied, "kopyalandı" },
    { texts::checkingForUpdates, "Güncellemeler denetleniyor" },
    { texts::checkFailed, "Denetlenemedi (çevrimdışı mı?)" },
    { texts::upToDate, "Güncel" },
    { texts::updateAvailable, "Güncelleme var: v{version}, indir" },
    { texts::latestRelease, "En son sürüm: v{version}, indir" },
    { texts::download, "İndir" },
};

constexpr LanguageRecord records[] = {
    { "en", {} },
    { "de", de },
    { "uk", uk },
    { "ru", ru },
    { "cs", cs },
    { "es", es },
    { "fr", fr },
    { "it", it },
    { "pl", pl },
    { "pt", pt },
    { "ro", ro },
    { "tr", tr },
};
}

std::span<const LanguageRecord> languageRecords()
{
    return records;
}
}
