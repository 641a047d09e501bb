// The render page's script. The shell comes first (it captures the bridge
// before anything else can run), then the APIs, then the ready message.
import { startShell } from './shell.js';
import { installDocumentApi } from './document.js';
import { installChatApi } from './chat.js';

const shell = startShell(window);
installDocumentApi(shell);
installChatApi(shell);
shell.ready();
