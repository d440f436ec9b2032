/*
 * Builds made-up Portuguese names, addresses, titles and remarks by drawing words from fixed
 * tables and joining them. The tables hold UTF-8, and each picked word passes once through cp to
 * become Windows-1252; the spaces, punctuation and digits added between words are ASCII, which has
 * the same bytes in both encodings. The functions keep no state but the caller's generator, which
 * each draw moves on, so an added or dropped draw changes whatever is drawn after it. The tables
 * are filled during static initialisation, so nothing here may be called from another source
 * file's static initialiser.
 */
#include "sample_words.hpp"

#include <vector>

#include "platform/codepage.hpp"

namespace sample {

namespace {
using Words = std::vector<std::string>;

// A table needs at least one word: for an empty one pick asks for item 0 and at() throws
// std::out_of_range. Changing a table's size changes which word the same random number selects,
// but a pick still uses up just one number.
const Words kFirstNames = {"Maria", "José", "Ana", "João", "Antônio", "Francisca", "Carlos", "Márcia", "Paulo",
                           "Luíza", "Sebastião", "Conceição", "Raimundo", "Fátima", "Luís", "Cláudia", "Sérgio",
                           "Patrícia", "Márcio", "Regina", "André", "Simone", "Fábio", "Lúcia", "Rogério", "Débora",
                           "Vinícius", "Letícia", "Otávio", "Gisele", "Júlio", "Íris"};
// "Conceição" is a first name here as well, so a person can be called "Conceição Conceição".
const Words kSurnames = {"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira", "Lima",
                         "Gomes", "Ribeiro", "Carvalho", "Araújo", "Magalhães", "Conceição", "Gonçalves", "Brandão",
                         "Assunção", "Simões", "Guimarães", "Damião", "Falcão", "Nóbrega", "Estêvão"};
const Words kStreetKinds = {"Rua", "Av.", "Travessa", "Alameda", "Praça", "Estrada"};
const Words kStreetNames = {"das Palmeiras", "São João", "Tiradentes", "Sete de Setembro", "Marechal Deodoro",
                            "da Consolação", "Barão de Mauá", "Dom Pedro II", "XV de Novembro", "dos Andradas",
                            "Duque de Caxias", "Padre Anchieta", "das Acácias", "Santa Efigênia", "Jaú"};
const Words kNeighbourhoods = {"Centro", "Vila Mariana", "Jardim América", "Boa Vista", "Santa Cecília", "Ipiranga",
                               "Lapa", "Vila Nova", "Bela Vista", "São Cristóvão", "Jardim Paulistano", "Aclimação",
                               "Alto da Glória", "Cambuí"};
const Words kCities = {"São Paulo", "Campinas", "Ribeirão Preto", "Santos", "Jundiaí", "Sorocaba", "Piracicaba",
                       "Bauru", "São José dos Campos", "Taubaté", "Guarulhos", "Osasco", "Franca", "Marília"};
const Words kKinship = {"Filho", "Filha", "Esposa", "Marido", "Neto", "Neta", "Sobrinho", "Irmã", "Irmão", "Mãe",
                        "Pai", "Enteado"};
const Words kProfessions = {"Professora", "Comerciante", "Engenheiro", "Bancário", "Médica", "Estudante",
                            "Aposentado", "Motorista", "Advogada", "Eletricista", "Costureira", "Funcionário público"};
// Starts and ends are picked independently, 16 of each, which gives 256 titles. Gender and number
// need not agree, as in "Sombras Proibido", and titles repeat in a large file.
const Words kTitleStarts = {"O Segredo", "A Volta", "Amor", "Noites", "O Último", "A Fúria", "Missão", "Os Reis",
                            "Coração", "A Ilha", "Sombras", "O Caçador", "Fuga", "A Lenda", "Perigo", "Verão"};
const Words kTitleEnds = {"da Montanha", "em Lisboa", "Sem Fim", "do Dragão", "Impossível", "do Deserto",
                          "Selvagem", "de Fogo", "no Paraíso", "da Cidade", "do Mar", "Proibido", "de Outono",
                          "Mortal", "dos Sonhos", "no Gelo"};
const Words kGenres = {"Ação", "Comédia", "Drama", "Terror", "Suspense", "Aventura", "Romance", "Ficção científica",
                       "Infantil", "Documentário", "Musical", "Faroeste", "Animação", "Policial"};
// The repeats are weights: "LEG" fills three of the seven places and so comes up about three times
// in seven. "DUB/L" is the longest entry and sets the limit of 5 characters that the header
// promises.
const Words kVersions = {"LEG", "DUB", "NAC", "LEG", "LEG", "DUB/L", "ORIG"};
const Words kSeals = {"Lançamento", "Super lançamento", "Catálogo", "Infantil", "Promoção", "Clássico",
                      "Nacional", "Série", "Adulto", "Especial de férias"};
// "Vídeo" stands in both lists, so "Vídeo Vídeo" is one of the 72 possible names.
const Words kDistributorFirst = {"Vídeo", "Filmes", "Cine", "Distribuidora", "Sul", "Brasil", "Paulista", "Ouro"};
const Words kDistributorLast = {"Norte", "Vídeo", "Home Vídeo", "Distrib.", "& Cia.", "Ltda.", "Produções",
                                "Mídia", "Entretenimento"};
const Words kClientRemarks = {"Cliente pontual, prefere lançamentos", "Não alugar filmes de terror",
                              "Pagou com cheque pré-datado", "Devolve sempre atrasado",
                              "Autorizado a retirar fitas do pai", "Cobrar multa de R$ 2,00 pendente",
                              "Gosta de comédias nacionais", "Avisar quando chegar o filme reservado",
                              "Só aluga aos sábados", "Mudou-se; confirmar endereço", "Sócio desde a inauguração",
                              "Não aceita fitas dubladas"};
const Words kTapeRemarks = {"Fita com chiado no final", "Estojo rachado", "Cópia nova", "Rebobinar antes de alugar",
                            "Legenda fora de sincronia", "Reservada para o fim de semana", "Cópia de exibição",
                            "Etiqueta trocada", "Imagem tremida aos 40 min"};
const Words kDistributorRemarks = {"Entrega às terças e sextas", "Pedido mínimo de 10 fitas",
                                   "Falar com o Sr. Gonçalves", "Aceita devolução em consignação",
                                   "Pagamento em 30 dias", "Desconto de 5% à vista"};
// The longest of these takes 33 bytes in Windows-1252, within the 40 that storeFile gives the
// remark.
const Words kStoreRemarks = {"Abre aos domingos das 14h às 20h", "Feriados: horário especial",
                             "Locadora fundada em 1989", "Promoção: 3 fitas pelo preço de 2"};

// An accented letter shrinks from two bytes to one, so "José" goes in as 5 bytes and comes out as
// 4; field widths have to be compared with the result. Text already converted must not go through
// again, because a lone byte such as 0xE9 is not valid UTF-8.
std::string cp(const std::string& utf8) { return platform::utf8ToCp1252(utf8); }
std::string pickCp(SplitMix64& rng, const Words& words) { return cp(rng.pick(words)); }

// Takes one draw per digit and keeps leading zeros, so the result is text and not a number. A
// count of 0 gives an empty string and draws nothing.
std::string digits(SplitMix64& rng, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + rng.below(10));
    return text;
}
}  // namespace

// For callers with literals of their own, such as the " Vídeo" in storeFile; the other functions
// here return converted text already.
std::string codePage(const std::string& utf8) { return cp(utf8); }

std::string digitText(SplitMix64& rng, int count) { return digits(rng, count); }

std::string firstName(SplitMix64& rng) { return pickCp(rng, kFirstNames); }

// Half of the names get a second surname. It is drawn without regard to the first, so both can be
// the same.
std::string personName(SplitMix64& rng) {
    std::string name = firstName(rng) + " " + pickCp(rng, kSurnames);
    if (rng.percent(50)) name += " " + pickCp(rng, kSurnames);
    return name;
}

// The house number is never 0. No length is enforced: "Travessa Marechal Deodoro, 2999" has 31
// characters, so fitting the text to a field is left to the caller.
std::string streetAddress(SplitMix64& rng) {
    return pickCp(rng, kStreetKinds) + " " + pickCp(rng, kStreetNames) + ", " + std::to_string(rng.between(1, 2999));
}

std::string neighbourhood(SplitMix64& rng) { return pickCp(rng, kNeighbourhoods); }
std::string city(SplitMix64& rng) { return pickCp(rng, kCities); }

// below(2) adds 0 or 1, so the first group has 3 or 4 digits and the whole text 8 or 9 characters.
std::string phoneNumber(SplitMix64& rng) { return digits(rng, 3 + static_cast<int>(rng.below(2))) + "-" + digits(rng, 4); }

// Gives 12 characters in the pattern 00.000.000-0. The last digit is random like the others, not a
// check digit computed from them.
std::string identityNumber(SplitMix64& rng) {
    return digits(rng, 2) + "." + digits(rng, 3) + "." + digits(rng, 3) + "-" + digits(rng, 1);
}

std::string kinship(SplitMix64& rng) { return pickCp(rng, kKinship); }
std::string profession(SplitMix64& rng) { return pickCp(rng, kProfessions); }
std::string tapeTitle(SplitMix64& rng) { return pickCp(rng, kTitleStarts) + " " + pickCp(rng, kTitleEnds); }
std::string genre(SplitMix64& rng) { return pickCp(rng, kGenres); }
std::string tapeVersion(SplitMix64& rng) { return pickCp(rng, kVersions); }
std::string sealName(SplitMix64& rng) { return pickCp(rng, kSeals); }

std::string distributorName(SplitMix64& rng) {
    return pickCp(rng, kDistributorFirst) + " " + pickCp(rng, kDistributorLast);
}

// Has exactly one surname, unlike personName, which keeps the text shorter.
std::string contactName(SplitMix64& rng) { return firstName(rng) + " " + pickCp(rng, kSurnames); }
std::string clientRemark(SplitMix64& rng) { return pickCp(rng, kClientRemarks); }
std::string tapeRemark(SplitMix64& rng) { return pickCp(rng, kTapeRemarks); }
std::string distributorRemark(SplitMix64& rng) { return pickCp(rng, kDistributorRemarks); }
std::string storeRemark(SplitMix64& rng) { return pickCp(rng, kStoreRemarks); }

}  // namespace sample
