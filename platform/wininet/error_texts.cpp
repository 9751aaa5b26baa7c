// The library's error codes have the system's descriptions, so a caller's FormatMessageW
// gives a person something to read.
#include "ce/wininet.h"
#include "kernel/message_table.h"

namespace {

// Runs once during static initialization of this file; the bool exists only to give the lambda a
// place to run.
const bool kTexts = [] {
  // Each pair ties one of the library's error codes to the text that should describe it. A code
  // left out here gets no description from this table.
  const std::pair<DWORD, const char16_t*> kMessages[] = {
      {ERROR_INTERNET_OUT_OF_HANDLES, u"No more Internet handles can be allocated"},
      {ERROR_INTERNET_TIMEOUT, u"The operation timed out"},
      {ERROR_INTERNET_EXTENDED_ERROR, u"The server returned extended information"},
      {ERROR_INTERNET_INTERNAL_ERROR, u"An internal error occurred in the Microsoft Internet extensions"},
      {ERROR_INTERNET_INVALID_URL, u"The URL is invalid"},
      {ERROR_INTERNET_UNRECOGNIZED_SCHEME, u"The URL does not use a recognized protocol"},
      {ERROR_INTERNET_NAME_NOT_RESOLVED, u"The server name or address could not be resolved"},
      {ERROR_INTERNET_INVALID_OPTION, u"The option is invalid"},
      {ERROR_INTERNET_BAD_OPTION_LENGTH, u"The length is incorrect for the option type"},
      {ERROR_INTERNET_INCORRECT_HANDLE_TYPE, u"The type of handle supplied is incorrect for this operation"},
      {ERROR_INTERNET_INCORRECT_HANDLE_STATE, u"The handle is in the wrong state for the requested operation"},
      {ERROR_INTERNET_CANNOT_CONNECT, u"A connection with the server could not be established"},
      {ERROR_INTERNET_CONNECTION_ABORTED, u"The connection with the server was terminated abnormally"},
      {ERROR_INTERNET_CONNECTION_RESET, u"The connection with the server was reset"},
      {ERROR_INTERNET_SEC_CERT_DATE_INVALID, u"The certificate date is invalid or has expired"},
      {ERROR_INTERNET_SEC_CERT_CN_INVALID, u"The host name in the certificate is invalid or does not match"},
      {ERROR_INTERNET_INVALID_CA, u"The certificate authority is invalid or incorrect"},
      {ERROR_HTTP_HEADER_NOT_FOUND, u"The requested header was not found"},
      {ERROR_HTTP_INVALID_SERVER_RESPONSE, u"The server response could not be parsed"},
      {ERROR_HTTP_REDIRECT_FAILED, u"The redirection failed because either the scheme changed or all attempts made to redirect failed"},
      {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, u"A security error occurred"},
      {ERROR_INTERNET_RESPONSE_TOO_LARGE, u"The page is larger than can be loaded"},
  };
  // Hands every pair to ce::RegisterSystemMessage in table order. The array is local to the
  // lambda, but the texts are string literals with static storage, so the pointers stay valid
  // after it returns.
  for (const auto& [id, text] : kMessages) ce::RegisterSystemMessage(id, text);
  // The value only marks that registration ran.
  return true;
}();

}  // namespace
