/*
 * Gives error numbers their Portuguese descriptions and builds the exception that carries both. A
 * Failure made from a number alone takes its text from describe; one made with a text of its own
 * keeps that, whatever the number. Either way what() and description() are set from the same text.
 */
#include "platform/failure.hpp"

#include <utility>

namespace platform {

std::string describe(ErrorNumber number) {
    switch (number) {
    case ErrorNumber::InvalidCall: return "Chamada de procedimento ou argumento inválido";
    case ErrorNumber::Overflow: return "Estouro";
    case ErrorNumber::OutOfMemory: return "Memória insuficiente";
    case ErrorNumber::SubscriptOutOfRange: return "Subscrito fora do intervalo";
    case ErrorNumber::TypeMismatch: return "Tipos incompatíveis";
    case ErrorNumber::DllNotFound: return "Erro ao carregar a DLL";
    case ErrorNumber::BadFileNameOrNumber: return "Nome ou número de arquivo incorreto";
    case ErrorNumber::FileNotFound: return "Arquivo não encontrado";
    case ErrorNumber::BadFileMode: return "Modo de arquivo incorreto";
    case ErrorNumber::FileAlreadyOpen: return "Arquivo já aberto";
    case ErrorNumber::DeviceIoError: return "Erro de E/S do dispositivo";
    case ErrorNumber::FileAlreadyExists: return "Arquivo já existe";
    case ErrorNumber::DiskFull: return "Disco cheio";
    case ErrorNumber::InputPastEnd: return "Entrada após o fim do arquivo";
    case ErrorNumber::BadRecordNumber: return "Número de registro incorreto";
    case ErrorNumber::TooManyFiles: return "Arquivos demais";
    case ErrorNumber::DeviceUnavailable: return "Dispositivo não disponível";
    case ErrorNumber::PermissionDenied: return "Permissão negada";
    case ErrorNumber::DiskNotReady: return "Disco não está pronto";
    case ErrorNumber::RenameAcrossDisks: return "Não é possível renomear com unidade diferente";
    case ErrorNumber::PathFileAccessError: return "Erro de acesso ao caminho/arquivo";
    case ErrorNumber::PathNotFound: return "Caminho não encontrado";
    case ErrorNumber::ObjectRequired: return "Objeto obrigatório";
    case ErrorNumber::CannotCreateObject: return "O componente ActiveX não pode criar o objeto";
    case ErrorNumber::EntryPointNotFound: return "Ponto de entrada da DLL não encontrado";
    }
    // Reached by a value with no case above, such as one cast from a plain integer: the
    // enumeration rests on int, so 11 is a valid value and gets this general text.
    return "Erro de aplicativo ou definido pelo objeto";
}

// The base class is initialised first and takes its copy of the text; only then is the text moved
// into description_. Moving it into the base instead could leave description_ without it.
Failure::Failure(ErrorNumber number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

Failure::Failure(ErrorNumber number) : Failure(number, describe(number)) {}

}  // namespace platform
