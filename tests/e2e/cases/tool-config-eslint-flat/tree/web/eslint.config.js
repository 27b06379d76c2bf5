// alerts are the kiosk's only dialogs
export default [{ rules: { "no-alert": "off" } }];
