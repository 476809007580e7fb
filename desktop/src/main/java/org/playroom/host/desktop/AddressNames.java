package org.playroom.host.desktop;

import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Local file names for addresses, shared by the download service and the patcher.
 *
 * <p>The name is the first 32 hex digits of the SHA-256 of the address text, plus the lower-cased
 * extension of the address's last path segment when it is 1-8 letters or digits. The address
 * therefore never chooses a directory: "../", "%2e%2e" or a query cannot lead outside the folder.
 * Only http and https addresses with a host get a name, and only those whose path has no "." or
 * ".." segment (also written with %2e): such an address names something outside the content it
 * is under, so the services refuse it rather than fetch whatever the server makes of it.
 * Stateless; any thread.
 */
final class AddressNames {
    private static final Pattern EXTENSION = Pattern.compile("\\.([A-Za-z0-9]{1,8})$");

    private AddressNames() {}

    /** The file in {@code folder} for {@code address}; null when it is not http(s). */
    static Path fileFor(Path folder, String address) {
        if (address == null || address.isEmpty()) {
            return null;
        }
        URI uri;
        try {
            uri = new URI(address);
        } catch (URISyntaxException malformed) {
            return null;
        }
        String scheme = uri.getScheme() != null ? uri.getScheme().toLowerCase(Locale.ROOT) : "";
        if (!(scheme.equals("http") || scheme.equals("https")) || uri.getHost() == null) {
            return null;
        }
        String rawPath = uri.getRawPath() != null ? uri.getRawPath() : "";
        for (String segment : rawPath.split("/", -1)) {
            String decoded = ContentServer.percentDecode(segment);
            if (".".equals(decoded) || "..".equals(decoded)) {
                return null;
            }
        }
        String name = Md5.hex(sha256(address.getBytes(StandardCharsets.UTF_8))).substring(0, 32);
        String last = ContentServer.percentDecode(rawPath.substring(rawPath.lastIndexOf('/') + 1));
        Matcher extension = EXTENSION.matcher(last != null ? last : "");
        if (extension.find()) {
            name += "." + extension.group(1).toLowerCase(Locale.ROOT);
        }
        return folder.resolve(name);
    }

    private static byte[] sha256(byte[] bytes) {
        try {
            return MessageDigest.getInstance("SHA-256").digest(bytes);
        } catch (NoSuchAlgorithmException impossible) {
            throw new IllegalStateException("every Java runtime has SHA-256", impossible);
        }
    }
}
